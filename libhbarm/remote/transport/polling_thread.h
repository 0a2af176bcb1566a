#pragma once

#include <atomic>
#include <thread>

namespace hbarm {

/// A thread that repeats one pass until it is stopped. The pass does its own pausing.
class PollingThread {
 public:
  using Pass = void (*)(const PollingThread& self);

  ~PollingThread() { stop(); }

  [[nodiscard]] bool start(Pass pass);

  /// Returns when the current pass has ended. Harmless when the thread does not run.
  void stop();

  /// A long pass asks, and ends early.
  bool running() const { return running_; }

 private:
  std::atomic<bool> running_ = false;
  std::thread thread_;
};

/// The pause between two passes over a connection table.
void pauseBetweenPasses();

}  // namespace hbarm
