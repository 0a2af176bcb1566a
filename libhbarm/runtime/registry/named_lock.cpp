#include <fcntl.h>
#include <hbarm/named_lock.h>
#include <unistd.h>

#include <climits>

#include "base/text.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/registry/lock_directory.h"

using namespace hbarm;

uint32_t RM_createSemaphore(uint32_t /*unused*/, const char* name, int* descriptor) {
  if (!ensureLockDirectory()) return 0;
  char path[PATH_MAX];
  const bool named = formatInto(path, "%s%s.sem", kLockDirectory, name);
  *descriptor = named ? open(path, O_RDWR | O_CREAT | O_CLOEXEC, S_IRWXU) : -1;
  if (*descriptor >= 0) return 1;
  trace(LogBit::Locks, "RM_createSemaphore: ERROR creating semaphore: ");
  return 0;
}

uint32_t RM_acquireSemaphore(int descriptor) {
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (lockWholeFile(descriptor)) return 1;
    sleep(1);
  }
  trace(LogBit::Errors, "RM_acquireSemaphore: timeout or error acquiring semaphore %x.", descriptor);
  return 0;
}

uint32_t RM_releaseSemaphore(int descriptor) {
  if (unlockWholeFile(descriptor)) return 1;
  trace(LogBit::Errors, "releaseSem: FAILURE releasing security semaphore:");
  return 0;
}

uint32_t RM_closeSemaphore(int descriptor) {
  close(descriptor);
  return 1;
}
