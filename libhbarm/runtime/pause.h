#pragma once

#include <atomic>
#include <cstdint>

namespace hbarm {

inline constexpr uint32_t kMillisecond = 1000;
inline constexpr uint32_t kSecond = 1000 * kMillisecond;

/// Waits without a timer or a signal, so it is safe on any thread. Returns 0, or -1 when a signal ended the wait.
int cvn_usleep(uint32_t microseconds);

/// No std::exception, so that only the thread's outermost frame catches it. pthread_exit would not do: its first use
/// needs the loader's lock, which the thread that unloads the library holds while it waits for this one.
struct ThreadCancelled {};

/// Once the flag is set, this thread's next cvn_usleep throws ThreadCancelled. That stands in for pthread_cancel,
/// which could strike in a destructor that closes a file or writes a log line, and so end the whole process.
void cancelAtPausesWhen(const std::atomic<bool>& cancelled);

}  // namespace hbarm
