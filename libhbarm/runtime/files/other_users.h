// Writing where another user of the host may have been first: a log or a repository in /tmp, which every user may
// change, must not be written through whatever that user planted at its name.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "base/file.h"

namespace hbarm {

/// Whether a user other than the process's own or root may add, remove or rename the names in a folder: its owner, or
/// those whom its mode lets write and search it. A sticky folder such as /tmp counts, since anyone may take a name
/// there first.
bool othersMayChange(const struct stat& folder);

/// Opens `path` as open(2) with `flags` does, making it with `mode`, so that nothing another user planted is written:
/// the path is walked one folder at a time, a link is followed only where it lies in a folder that no other user may
/// change, and a name in a folder that another may change must be a regular file of the process's own user without a
/// second name, or is made anew. As openWithoutWaiting, it neither waits on a pipe nor becomes the controlling
/// terminal.
Descriptor openOwnFile(const std::string& path, int flags, mode_t mode);

/// The folder at `path`, reached as openOwnFile reaches a file, when it belongs to the process's own user and no other
/// may change it; none otherwise.
Descriptor openOwnFolder(const std::string& path);

/// Makes the folder at `path` as mkdir(2) does, in the folder above it reached as openOwnFile reaches one. A link on
/// the way that lies in a folder that another user may change fails with ELOOP, as one at the name with O_NOFOLLOW
/// does.
bool makeFolder(const std::string& path, mode_t mode);

/// The folder at `path` as openOwnFolder gives it, made with `mode` in the folder so reached where it is missing.
Descriptor makeOwnFolder(const std::string& path, mode_t mode);

}  // namespace hbarm
