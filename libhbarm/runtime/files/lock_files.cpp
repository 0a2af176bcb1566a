#include "runtime/files/lock_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/unwaiting_open.h"
#include "runtime/files/file_attributes.h"
#include "runtime/files/file_names.h"
#include "runtime/files/new_files.h"

namespace hbarm {

mode_t lockModeFor(const struct stat& file, gid_t lockGroup, mode_t mode) {
  mode_t allowed = kOwnerOnly;
  if (lockGroup == file.st_gid && (file.st_mode & S_IWGRP) != 0) allowed |= S_IRGRP | S_IWGRP;
  if ((file.st_mode & S_IWOTH) != 0) allowed |= S_IROTH | S_IWOTH;
  return mode & allowed;
}

bool lockFits(int descriptor, const struct stat& lock, mode_t mode) {
  return (lock.st_mode & ALLPERMS & ~mode) == 0 && !hasAccessAcl(descriptor);
}

Descriptor openOwnLockFile(const std::string& name, mode_t mode, bool* made) {
  if (made != nullptr) *made = false;
  constexpr int kTries = 3;  // A lock that another writer makes, or that a clean-up removes, meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor lock = makeNewFile(name, O_RDWR, mode & S_IRWXU);
    if (lock && made != nullptr) *made = true;
    if (lock || errno != EEXIST) return lock;
    lock = openRegularFile(name.c_str(), O_RDWR | O_NOFOLLOW);
    if (!lock) {
      if (errno == ENOENT) continue;
      return lock;
    }
    struct stat opened {};
    // No name: removed since it was opened.
    if (fstat(lock.get(), &opened) != 0 || opened.st_nlink == 0) continue;
    if (opened.st_uid != geteuid() || opened.st_size != 0) return {};
    // A lock that a writer puts back has its aside name too for a moment, and is held by the writer that made it.
    if (opened.st_nlink != 1 && !namedAsideBesides(name, opened)) return {};
    return lock;
  }
  // Outrun by other writers and a clean-up, which is no failure of the file: the caller may try again.
  errno = EAGAIN;
  return {};
}

}  // namespace hbarm
