// Root's wait behind a lock that an older release made open to all, where a /proc that the test lays shows who keeps
// it: the libraries' look at its holders meets only what the test laid.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "shared_data.h"
#include "support/laid_proc.h"

namespace test {

inline const std::string kLaidLock = kData + ".lock";

// Laid out as processes of the host: the other user's keeper, and a writer of root's.
inline constexpr pid_t kLaidKeeper = 4000;
inline constexpr pid_t kLaidWriter = 4100;
inline constexpr uid_t kLaidOtherUser = 1000;

/// How the wait ended; NoProc where no /proc of the test's own could be mounted, and Unstaged where what was to change
/// while the wait went on never came.
enum class LaidWait : int { GaveUp, Removed, Other, NoProc, Unstaged };

struct LaidOutcome {
  LaidWait answer;
  /// Whether the lock is the one that the test held still, rather than removed or replaced.
  bool lockKept;
};

/// Runs the wait, in the child: it may change the laid /proc while the wait goes on, and answers what `wait` did.
using AroundTheWait = std::function<LaidWait(LaidProc& proc, const std::function<LaidWait()>& wait)>;

/// The test holds a flock of kLaidLock, made 0644, and in a child process that looks into the /proc that `lay` laid,
/// root waits behind it for kData until it has paused for `span`.
LaidOutcome waitBehindLaid(const std::function<void(LaidProc& proc)>& lay, std::chrono::microseconds span,
                           const AroundTheWait& around = {});

}  // namespace test
