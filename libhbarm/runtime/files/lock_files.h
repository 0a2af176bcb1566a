// Opening the lock of a shared file, and who may open it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "base/file.h"

namespace hbarm {

/// Who may open a lock of a file that only its owner changes.
inline constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

/// Who may open the lock of `file`, whose group is `lockGroup`: within `mode`, its owner, its group where that is the
/// file's and may write the file, and the others where they may write it. A file that is not there yet (a zeroed
/// status) lets in the owner alone.
mode_t lockModeFor(const struct stat& file, gid_t lockGroup, mode_t mode);

/// Whether the lock open at `descriptor`, of status `lock`, lets in no more than `mode` does: a wider mode, or an
/// ACL, which no lock of the libraries' has, may have let in whoever now holds it.
bool lockFits(int descriptor, const struct stat& lock, mode_t mode);

/// Opens the lock at `name`, where it is one by the rules at the head of runtime/files/work_files.h. What is missing is
/// made for its owner alone, with the owner's part of `mode`, which its maker may widen within `mode` once it knows who
/// may have it. `made` tells whether this call made it. Empty when there is no such lock to be had, with EAGAIN where
/// others made and removed it meanwhile each time it was tried.
Descriptor openOwnLockFile(const std::string& name, mode_t mode, bool* made = nullptr);

}  // namespace hbarm
