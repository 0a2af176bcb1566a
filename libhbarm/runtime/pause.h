#pragma once

#include <cstdint>

namespace hbarm {

inline constexpr uint32_t kMillisecond = 1000;
inline constexpr uint32_t kSecond = 1000 * kMillisecond;

/// Waits without a timer or a signal, so it is safe on any thread. Returns 0, or -1 when a signal ended the wait.
int cvn_usleep(uint32_t microseconds);

/// From now on this thread can be cancelled only inside cvn_usleep. Elsewhere a cancellation could strike in a
/// destructor that closes a file or writes a log line, and unwinding out of a destructor ends the process.
void confineCancellationToPauses();

}  // namespace hbarm
