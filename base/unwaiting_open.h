// Opening a path that may lead to a device or a pipe as well as to a file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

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

/// Opens for reading only what is a regular file when it is looked at: a device may act on an open itself, and a pipe's
/// writer would be let through its own. The check after the open catches what is put in place meanwhile; a file that a
/// writer renamed into place meanwhile is a regular file too, and is read.
inline Descriptor openRegularFile(const char* path) {
  struct stat found {};
  if (::stat(path, &found) != 0 || !S_ISREG(found.st_mode)) return {};
  Descriptor file = openWithoutWaiting(path, O_RDONLY);
  return file && ::fstat(file.get(), &found) == 0 && S_ISREG(found.st_mode) ? std::move(file) : Descriptor();
}

}  // namespace hlk::base
