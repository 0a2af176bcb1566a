/*
 * Stages a wait between two processes: the parent makes the lock file and keeps it locked, while a
 * child lays its /proc, waits and returns its outcome as an integer.
 */
#include "laid_waits.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/files/flocks.h"
#include "runtime/files/lock_waits.h"
#include "support/child_process.h"
#include "support/host_files.h"
#include "support/test_time.h"

namespace test {

using namespace hbarm;

LaidOutcome waitBehindLaid(const std::function<void(LaidProc& proc)>& lay, std::chrono::microseconds span,
                           const AroundTheWait& around) {
  writeFile(kLaidLock, "");
  setMode(kLaidLock, 0644);
  const ino_t lock = statusOf(kLaidLock).st_ino;
  const Descriptor held(open(kLaidLock.c_str(), O_RDONLY | O_CLOEXEC));
  if (!held || !lockWholeFile(held.get())) return {LaidWait::Other, false};
  ChildProcess waiter([&] {
    LaidProc proc(getpid());
    lay(proc);
    if (!proc.mountAndLookAsAnyone()) return int(LaidWait::NoProc);
    const auto wait = [span] {
      // A flock belongs to the open file, so the child opens the lock anew: the descriptor
      // inherited from the parent would share its hold.
      const Descriptor mine(open(kLaidLock.c_str(), O_RDWR | O_CLOEXEC));
      const auto answer = awaitHolder(mine.get(), kLaidLock, kData, afterPausing(span));
      return answer == Await::GaveUp    ? LaidWait::GaveUp
             : answer == Await::Removed ? LaidWait::Removed
                                        : LaidWait::Other;
    };
    return int(around ? around(proc, wait) : wait());
  });
  const auto answer = static_cast<LaidWait>(waiter.wait());
  // The inode tells a replaced lock from the kept one, which the name cannot.
  return {answer, std::filesystem::exists(kLaidLock) && statusOf(kLaidLock).st_ino == lock};
}

}  // namespace test
