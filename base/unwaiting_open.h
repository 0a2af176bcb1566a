// Opening a path that may lead to a device or a pipe as well as to a file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/file.h"

namespace hlk::base {

/// Administrators point logs at /dev/null, a terminal or a pipe, and whatever the libraries open there must never hold
/// up the call that opens it: a pipe with nobody at its other end does not wait for one, and what a full pipe or a
/// busy terminal cannot take at once is not written. `flags` as for open(2); `mode` for a file that this creates.
inline Descriptor openWithoutWaiting(const char* path, int flags, mode_t mode = DEFFILEMODE) {
  return Descriptor(::open(path, flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode));
}

/// The same as a stream; `mode` as for fopen, and agreeing with `flags`.
inline Stream openStreamWithoutWaiting(const char* path, int flags, const char* mode) {
  return streamOf(openWithoutWaiting(path, flags), mode);
}

/// What stands at `name` in `folder` (AT_FDCWD: a path as open(2) takes it), found and not opened: a descriptor of
/// O_PATH neither opens a device nor lets a pipe's writer through, and fstat tells what it found. `flags` may hold
/// O_NOFOLLOW, which finds a link itself.
inline Descriptor findFile(int folder, const char* name, int flags = 0) {
  return Descriptor(::openat(folder, name, O_PATH | O_CLOEXEC | (flags & O_NOFOLLOW)));
}

/// Opens the very file that `found` (from findFile of `name` in `folder`) found, as open(2) with `flags` opens one
/// that is there, and never what another has put at its name since: through /proc/self/fd, whose entry leads to the
/// open file itself. Where /proc is not mounted, only the name is left: the file is opened by it again and kept when it
/// is the one found, so a pipe or a device put at the name in between is opened there, though closed at once, unread.
inline Descriptor reopen(const Descriptor& found, int folder, const char* name, int flags) {
  constexpr int kNotForAFileThatIsThere = O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW | O_DIRECTORY;
  const int byName = flags & O_NOFOLLOW;
  flags &= ~kNotForAFileThatIsThere;
  char entry[32];
  std::snprintf(entry, sizeof entry, "/proc/self/fd/%d", found.get());
  Descriptor file = openWithoutWaiting(entry, flags);
  if (file || errno != ENOENT) return file;

  struct stat looked {};
  struct stat opened {};
  file.reset(::openat(folder, name, flags | byName | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!file) return file;
  if (::fstat(found.get(), &looked) == 0 && ::fstat(file.get(), &opened) == 0 && looked.st_dev == opened.st_dev &&
      looked.st_ino == opened.st_ino) {
    return file;
  }
  errno = EAGAIN;
  return {};
}

/// Opens only what is a regular file, as open(2) with `flags` (O_RDONLY, O_RDWR, O_APPEND, O_NOFOLLOW, O_CREAT) opens
/// one that is there: a device may act on an open itself, and a pipe's writer would be let through its own. What is
/// opened is the file that was looked at, whatever is put at its name meanwhile. With O_CREAT, where nothing is at the
/// name a file is made there with `mode`, and only made: whatever another puts at the name first is looked at anew.
/// Empty, with errno ENOENT only where nothing is at the path, EINVAL where something other than a regular file is.
inline Descriptor openRegularFileAt(int folder, const char* name, int flags = O_RDONLY, mode_t mode = DEFFILEMODE) {
  constexpr int kTries = 3;  // A name that another takes or frees meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    const Descriptor found = findFile(folder, name, flags);
    if (!found && errno == ENOENT && (flags & O_CREAT) != 0) {
      Descriptor made(::openat(folder, name, (flags & ~O_TRUNC) | O_EXCL | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode));
      if (made || errno != EEXIST) return made;
      continue;
    }
    struct stat facts {};
    if (!found || ::fstat(found.get(), &facts) != 0) return {};
    if (!S_ISREG(facts.st_mode)) {
      errno = EINVAL;
      return {};
    }
    return reopen(found, folder, name, flags);
  }
  errno = EAGAIN;
  return {};
}

inline Descriptor openRegularFile(const char* path, int flags = O_RDONLY, mode_t mode = DEFFILEMODE) {
  return openRegularFileAt(AT_FDCWD, path, flags, mode);
}

}  // namespace hlk::base
