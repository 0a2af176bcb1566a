#include <fcntl.h>
#include <hbarm/named_lock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/text.h"
#include "runtime/files/file_names.h"
#include "runtime/files/flocks.h"
#include "runtime/files/lock_files.h"
#include "runtime/files/lock_waits.h"
#include "runtime/log.h"
#include "runtime/registry/lock_directory.h"

using namespace hbarm;

namespace {

/// Only the user whose file a named lock is may open it.
constexpr mode_t kNamedLockMode = S_IRWXU;

/// A named lock's descriptor: the name it was opened by, and the file it was opened on.
struct NamedLock {
  std::string name;
  dev_t device;
  ino_t inode;
};

// By these a holder finds out that a clean-up removed its lock.
std::mutex namesGuard;
std::map<int, NamedLock>& namedLocks() {
  static std::map<int, NamedLock> locks;
  return locks;
}

void remember(int descriptor, const std::string& name) {
  struct stat opened {};
  const std::lock_guard held(namesGuard);
  if (fstat(descriptor, &opened) != 0) {
    namedLocks().erase(descriptor);
    return;
  }
  namedLocks()[descriptor] = {name, opened.st_dev, opened.st_ino};
}

/// None for a descriptor that was not opened as a named lock, or that was closed without RM_closeSemaphore and is
/// now another file's: it is only ever locked, never moved.
std::optional<std::string> nameOf(int descriptor) {
  struct stat opened {};
  const std::lock_guard held(namesGuard);
  const auto found = namedLocks().find(descriptor);
  if (found == namedLocks().end()) return std::nullopt;
  if (fstat(descriptor, &opened) != 0 || opened.st_dev != found->second.device ||
      opened.st_ino != found->second.inode) {
    namedLocks().erase(found);
    return std::nullopt;
  }
  return found->second.name;
}

/// A lock that a clean-up removed keeps out nobody who came since: the caller's descriptor is moved to the lock that
/// now has the name, and that one is taken. It stays closed on exec as it was, so that a child the caller starts holds
/// the new lock no more than the old. One that others went on making and removing meanwhile leaves the descriptor as
/// it was, to be tried again.
bool reopened(int descriptor, const std::string& name) {
  const int kept = fcntl(descriptor, F_GETFD);
  if (kept < 0) return false;
  const Descriptor fresh = openOwnLockFile(name, kNamedLockMode);
  if (!fresh) return errno == EAGAIN;
  if (dup3(fresh.get(), descriptor, (kept & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0) != descriptor) return false;
  remember(descriptor, name);
  return true;
}

/// Whether the named lock, now held here, is still the one at its name and lets in its own user alone. A wider one,
/// made so by another tool or an older release, may have been opened by anyone it let in, who could hold it later: it
/// is removed while it is held here, and a new one takes its place.
bool heldAndFit(int descriptor, const std::string& name) {
  struct stat lock {};
  if (!stillNamed(descriptor, name) || fstat(descriptor, &lock) != 0) return false;
  if (lockFits(descriptor, lock, kNamedLockMode)) return true;
  removeLookedAt(name, lock);
  return false;
}

}  // namespace

uint32_t RM_createSemaphore(uint32_t /*unused*/, const char* name, int* descriptor) {
  if (!ensureLockDirectory()) return 0;
  char path[PATH_MAX];
  const bool named = formatInto(path, "%s%s.sem", kLockDirectory, name);
  // As many tries as a change of a shared file makes behind a clean-up that keeps removing its lock.
  constexpr int kMostTries = 1000;
  *descriptor = -1;
  for (int tried = 0; named && *descriptor < 0 && tried < kMostTries; ++tried) {
    *descriptor = openOwnLockFile(path, kNamedLockMode).release();
    if (*descriptor < 0 && errno != EAGAIN) break;
  }
  if (*descriptor >= 0) {
    remember(*descriptor, path);
    return 1;
  }
  trace(LogBit::Locks, "RM_createSemaphore: ERROR creating semaphore: ");
  return 0;
}

uint32_t RM_acquireSemaphore(int descriptor) {
  constexpr int kTries = 5;
  // As many as a change of a shared file makes behind a clean-up that keeps removing its lock.
  constexpr int kMostRemovals = 1000;
  const auto name = nameOf(descriptor);
  int removals = 0;
  for (int attempt = 0; attempt < kTries;) {
    // Without a name there is nothing to replace, and any holder is waited for.
    const Await taken = name ? awaitHolder(descriptor, *name, "", {}) : Await::Had;
    if (taken == Await::Failed || (!name && !lockWholeFile(descriptor))) {
      ++attempt;
      sleep(1);
      continue;
    }
    if (taken == Await::Had && (!name || heldAndFit(descriptor, *name))) return 1;
    if (++removals > kMostRemovals || !reopened(descriptor, *name)) break;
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
  {
    const std::lock_guard held(namesGuard);
    namedLocks().erase(descriptor);
  }
  close(descriptor);
  return 1;
}
