#pragma once

#include <atomic>
#include <cstdint>

namespace hbarm {

inline constexpr uint32_t kMillisecond = 1000;
inline constexpr uint32_t kSecond = 1000 * kMillisecond;

/// Waits without a timer or a signal, so it is safe on any thread. Returns 0, or -1 when a signal ended the wait.
int cvn_usleep(uint32_t microseconds);

/// Once the flag is set, this thread unwinds and ends from its next cvn_usleep. That stands in for pthread_cancel,
/// which could strike in a destructor that closes a file or writes a log line, and so end the whole process.
void cancelAtPausesWhen(const std::atomic<bool>& cancelled);

}  // namespace hbarm
