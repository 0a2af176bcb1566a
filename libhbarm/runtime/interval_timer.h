// The one process-wide stopwatch behind the timing lines of the log. Threads that use it at once spoil each other's
// figures, and nothing else.
#pragma once

#include <cstdint>

namespace hbarm {

int cvn_start_timer();
int cvn_stop_timer();

/// The last interval. The fraction counts units of 1,024 ns, which the log shows as microseconds.
void diff_timer(uint32_t* seconds, uint32_t* fraction);

}  // namespace hbarm
