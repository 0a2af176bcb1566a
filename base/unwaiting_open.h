// Opening a path that may lead to a device or a pipe as well as to a file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

/// The calling thread's own entry in /proc for `descriptor`, opened with `flags`. /proc/self is the main thread's: a
/// thread that unshared its table finds another file there, and once the main thread has ended there is none.
inline Descriptor openOwnEntry(int descriptor, int flags) {
  char entry[32];
  std::snprintf(entry, sizeof entry, "/proc/thread-self/fd/%d", descriptor);
  return openWithoutWaiting(entry, flags);
}

/// Opens again what `found` (from findFile of `name` in `folder`) found, as open(2) with `flags` opens a file that is
/// there: through the thread's own entry in /proc, which leads to the open file itself. Where /proc is not mounted,
/// only the name is left, and by then it may lead to another file, or to a pipe or a device put there in between,
/// which this opens, though without waiting on it.
inline Descriptor openFoundAgain(const Descriptor& found, int folder, const char* name, int flags) {
  flags = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  Descriptor file = openOwnEntry(found.get(), flags & ~O_NOFOLLOW);
  if (file || errno != ENOENT) return file;
  return Descriptor(::openat(folder, name, flags));
}

/// Opens the very file that `found` (from findFile of `name` in `folder`, of status `looked`) found, and never what
/// another has put at its name since, as openFoundAgain opens it: where /proc is not mounted, what the name leads to is
/// kept only when it is the file found, so a pipe or a device put at the name in between is opened there, though closed
/// at once, unread. Empty with EAGAIN where the name led elsewhere meanwhile.
inline Descriptor reopen(const Descriptor& found, const struct stat& looked, int folder, const char* name, int flags) {
  Descriptor file = openFoundAgain(found, folder, name, flags);
  struct stat opened {};
  if (!file || (::fstat(file.get(), &opened) == 0 && sameFile(looked, opened))) return file;
  errno = EAGAIN;
  return {};
}

/// Whether a file found at a name may be opened: 0, or the errno with which the open is refused.
using FileCheck = int (*)(const struct stat& found);

inline int regularFileOnly(const struct stat& found) { return S_ISREG(found.st_mode) ? 0 : EINVAL; }

/// Opens what stands at `name` in `folder` when `check` lets it be opened, as open(2) with `flags` opens a file
/// (O_RDONLY, O_WRONLY, O_RDWR, O_APPEND, O_NOFOLLOW, O_CREAT, O_EXCL, O_TRUNC, O_CLOEXEC and the like): a device may
/// act on an open itself, and a pipe's writer would be let through its own. What is opened is a file that was
/// checked, and it is emptied for O_TRUNC only once it is known to be one: through /proc, the file that was looked at,
/// whatever is put at its name meanwhile. Where /proc is not mounted, the name is opened again, and another file that
/// a writer renamed over it in between, which is what the name then holds, is checked in its turn and kept when it
/// passes, so that a reader beside a writer that renames without pause still reads a text that the file held; a pipe
/// or a device put there is then opened, though closed at once, unread. With O_CREAT, where nothing is at the name a
/// file is made there with `mode`, and only made. A name that another takes or frees meanwhile is looked at anew.
/// Empty, with errno ENOENT only where nothing is at the path, EAGAIN where the name went on changing, EINVAL for a
/// flag that this cannot honour, and what `check` said.
inline Descriptor openCheckedFileAt(int folder, const char* name, int flags, mode_t mode, FileCheck check) {
  constexpr int kHonoured = O_ACCMODE | O_APPEND | O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY |
                            O_NONBLOCK | O_SYNC | O_DSYNC;
  const bool creates = (flags & O_CREAT) != 0;
  const bool exclusive = (flags & O_EXCL) != 0;
  if ((flags & ~kHonoured) != 0 || (exclusive && !creates) ||
      ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) == O_RDONLY)) {
    errno = EINVAL;
    return {};
  }
  constexpr int kTries = 3;  // A name that another takes or frees meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    const Descriptor found = findFile(folder, name, flags);
    if (!found) {
      if (errno != ENOENT || !creates) return {};
      // Made here, or nothing: whatever another puts at the name first is looked at anew.
      Descriptor made(::openat(folder, name, (flags & ~O_TRUNC) | O_EXCL | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, mode));
      if (made || errno != EEXIST) return made;
      continue;
    }
    if (exclusive) {
      errno = EEXIST;
      return {};
    }
    struct stat looked {};
    if (::fstat(found.get(), &looked) != 0) return {};
    if (const int refused = check(looked); refused != 0) {
      errno = refused;
      return {};
    }
    Descriptor file = openFoundAgain(found, folder, name, flags);
    if (!file && errno == ENOENT) continue;
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0) return {};
    // Only an open by the name can have found another file: the one that took the name since, which is checked too.
    if (const int refused = sameFile(looked, opened) ? 0 : check(opened); refused != 0) {
      errno = refused;
      return {};
    }
    if ((flags & O_TRUNC) != 0 && ::ftruncate(file.get(), 0) != 0) return {};
    return file;
  }
  errno = EAGAIN;
  return {};
}

/// Opens only what is a regular file, as openCheckedFileAt does; EINVAL where something other than one is there.
inline Descriptor openRegularFileAt(int folder, const char* name, int flags = O_RDONLY, mode_t mode = DEFFILEMODE) {
  return openCheckedFileAt(folder, name, flags, mode, regularFileOnly);
}

inline Descriptor openRegularFile(const char* path, int flags = O_RDONLY, mode_t mode = DEFFILEMODE) {
  return openRegularFileAt(AT_FDCWD, path, flags, mode);
}

}  // namespace hlk::base
