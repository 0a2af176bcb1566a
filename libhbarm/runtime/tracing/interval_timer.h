// The one process-wide stopwatch behind the timing lines of the log. Threads that use it at once spoil each other's
// figures, and nothing else.
#pragma once

#include <cstdint>

#include "runtime/log.h"

namespace hbarm {

int cvn_start_timer();
int cvn_stop_timer();

/// The last interval. The fraction counts units of 1,024 ns, which the log shows as microseconds.
void diff_timer(uint32_t* seconds, uint32_t* fraction);

/// Runs a driver call and, when timing lines are asked for, logs how long it took.
template <class Call>
auto timed(uint32_t board, const char* name, Call call) {
  if (!logging(LogBit::Timing)) return call();
  cvn_start_timer();
  const auto result = call();
  cvn_stop_timer();
  uint32_t seconds = 0;
  uint32_t fraction = 0;
  diff_timer(&seconds, &fraction);
  trace(LogBit::Timing, "board = %d, %s completed in %d.%06d seconds", board, name, seconds, fraction);
  return result;
}

}  // namespace hbarm
