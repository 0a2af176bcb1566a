// A process that holds a lock of the libraries and stops, as one does under a debugger or after Ctrl-Z.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/files/flocks.h"
#include "support/child_process.h"

namespace test {

/// Returns once the child holds `lock` (created if need be) and has stopped. It holds it until it is killed.
std::unique_ptr<ChildProcess> holdStopped(const std::string& lock);

/// A process that takes the flock of `lock`, which stands there already, and holds it until it is let go, or for
/// three times kInTime of real time: root's, or the other user's (support/other_user.h), as an older release's writer
/// or a tool holds it. Once made, it holds the lock, or the test has failed.
class HeldUntilLetGo {
 public:
  enum class By : uint8_t { Root, TheOtherUser };
  HeldUntilLetGo(const std::string& lock, By by);

  /// May be called from any thread, more than once.
  void letGo() { letGo_.send(); }
  /// 0 once it held the lock until it was let go.
  int wait() { return holder_.wait(); }

 private:
  Signal held_;
  Signal letGo_;
  ChildProcess holder_;
};

/// As flock(1) takes a flock for the shell that opened the file (`exec 9<LOCK; flock 9`): in a child that ends, so
/// that the process that took it is gone while the one that opened the file keeps it. The child's number, or -1.
pid_t takenByAChildThatEnds(int file);

/// Gives up once the wait of this thread has paused for `span` of the host's time (support/test_time.h).
hbarm::GiveUp afterWaiting(std::chrono::microseconds span);

/// Runs `call` on a thread of its own. False when it has not come back within kInTime of real time; it then stays
/// behind, so let the process end soon after.
bool returnsInTime(std::function<void()> call);

}  // namespace test
