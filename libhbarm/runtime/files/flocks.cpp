#include "runtime/files/flocks.h"

#include <sys/file.h>

#include <cerrno>

namespace hbarm {

bool lockWholeFile(int descriptor, Wait wait) {
  const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
  // An agent's handler installed without SA_RESTART cuts the wait at every signal.
  while (flock(descriptor, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool unlockWholeFile(int descriptor) { return flock(descriptor, LOCK_UN) == 0; }

}  // namespace hbarm
