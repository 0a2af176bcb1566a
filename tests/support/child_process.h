#pragma once

#include <sys/types.h>

#include <functional>

namespace test {

/// A second process on the same simulated host, which meets the same adapters. It starts with a copy of this one's
/// memory, so start it before the libraries have opened files or started threads that the two must not share.
class ChildProcess {
 public:
  /// The child runs `body` and exits with its result.
  explicit ChildProcess(const std::function<int()>& body);
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { kill(); }

  /// Its number, until it is waited for.
  pid_t pid() const { return pid_; }
  /// The exit status, or -1 when a signal ended the child.
  int wait();
  void kill();

 private:
  pid_t pid_;
};

/// Lets one process or thread wait for another. Make it before the child.
class Signal {
 public:
  Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal();

  void send();
  /// False when nothing was sent within so many real milliseconds.
  bool await(int milliseconds = 60'000);

 private:
  int descriptor_;
};

/// How long a call that should come back at once may take in real time: far longer than any takes on a machine that
/// runs the sanitizers' builds beside other work, so that only a call that waits for what never comes fails.
inline constexpr int kInTime = 20'000;

/// Runs `story` in a process of its own, so that a call that hangs holds up nothing else. False unless the story
/// ended without a failure within kInTime milliseconds of real time.
bool endsInTime(const std::function<void()>& story);

}  // namespace test
