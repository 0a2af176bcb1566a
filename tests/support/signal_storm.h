// Signals that keep cutting into one thread's waits, as an agent's timer or child handler does when it was installed
// without SA_RESTART: every blocking call of that thread then ends with EINTR.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace test {

class SignalStorm {
 public:
  /// Sends SIGALRM to `target` every `interval` of real time until it is destroyed, which must come before `target`
  /// ends. The handler, which does nothing, stays: a signal still on its way must not end the process.
  explicit SignalStorm(pthread_t target, std::chrono::microseconds interval = std::chrono::microseconds(500));
  SignalStorm(const SignalStorm&) = delete;
  SignalStorm& operator=(const SignalStorm&) = delete;
  ~SignalStorm();

  /// How many all storms have sent so far. The sender counts, since under ThreadSanitizer the handler may run once for
  /// many signals that came during one wait.
  static unsigned sent();

 private:
  std::atomic<bool> calm_ = false;
  std::thread sender_;
};

}  // namespace test
