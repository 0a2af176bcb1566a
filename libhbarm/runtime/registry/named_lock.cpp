#include <fcntl.h>
#include <hbarm/named_lock.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/text.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/registry/lock_directory.h"

using namespace hbarm;

namespace {

/// Only root takes the named locks.
constexpr mode_t kNamedLockMode = S_IRWXU;

// The name of each named lock's descriptor, by which a holder finds out that a clean-up removed its lock.
std::mutex namesGuard;
std::map<int, std::string>& lockNames() {
  static std::map<int, std::string> names;
  return names;
}

std::optional<std::string> nameOf(int descriptor) {
  const std::lock_guard held(namesGuard);
  const auto found = lockNames().find(descriptor);
  return found == lockNames().end() ? std::nullopt : std::optional(found->second);
}

/// A lock that a clean-up removed keeps out nobody who came since: the caller's descriptor is moved to the lock that
/// now has the name, and that one is taken.
bool reopened(int descriptor, const std::string& name) {
  const Descriptor fresh = openLockFile(name, kNamedLockMode);
  return fresh && dup2(fresh.get(), descriptor) == descriptor;
}

}  // namespace

uint32_t RM_createSemaphore(uint32_t /*unused*/, const char* name, int* descriptor) {
  if (!ensureLockDirectory()) return 0;
  char path[PATH_MAX];
  const bool named = formatInto(path, "%s%s.sem", kLockDirectory, name);
  *descriptor = named ? openLockFile(path, kNamedLockMode).release() : -1;
  if (*descriptor >= 0) {
    const std::lock_guard held(namesGuard);
    lockNames()[*descriptor] = path;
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
    if (!lockWholeFile(descriptor)) {
      ++attempt;
      sleep(1);
      continue;
    }
    if (!name || stillNamed(descriptor, *name)) return 1;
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
    lockNames().erase(descriptor);
  }
  close(descriptor);
  return 1;
}
