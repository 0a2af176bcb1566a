// Spans, ages and deadlines. They count on a clock that no setting of the time of day moves: a time service steps the
// host's clock at boot and an administrator may set it at any time, and a span counted on the time of day would then
// last an hour too long, or end at once. The time of day is for what a person reads: log lines and file names.
#pragma once

#include <chrono>

namespace hbarm {

using SteadyClock = std::chrono::steady_clock;
using SteadyTime = SteadyClock::time_point;

inline SteadyTime steadyNow() { return SteadyClock::now(); }

/// Whether that moment has come.
inline bool reached(SteadyTime moment) { return steadyNow() >= moment; }

}  // namespace hbarm
