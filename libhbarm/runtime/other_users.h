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

/// Opens `path` as open(2) with `flags` does, making it with `mode`, so that nothing another user planted is written: a
/// link is followed only where it lies in a folder that no other user may change, and a name in a folder that another
/// may change must be a regular file of the process's own user without a second name, or is made anew. As
/// openWithoutWaiting, it neither waits on a pipe nor becomes the controlling terminal.
Descriptor openOwnFile(const std::string& path, int flags, mode_t mode);

/// The folder at `path`, reached as openOwnFile reaches a file, when it belongs to the process's own user and no other
/// may change it; none otherwise.
Descriptor openOwnFolder(const std::string& path);

}  // namespace hbarm
