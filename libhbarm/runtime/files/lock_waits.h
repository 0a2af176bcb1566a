// Who may write a shared file, and who holds what stands beside it: a writer waits only for a holder who may write the
// file, never for one who may not.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "runtime/files/flocks.h"

namespace hbarm {

/// Whether `user` is a member of `group`, as its primary group or one of its others. A user without a passwd entry is
/// a member of none.
bool memberOf(uid_t user, gid_t group);

/// Whether `user` may write `file`, or may give itself the right: root, the writer's own user, the file's owner, and
/// those whom its group's or everybody's write bit lets in. With no file, root and the writer's own user alone.
bool writesFile(uid_t user, const struct stat* file);

/// Whether another user than the writer's and root's made what stands at a name beside `file`, and may write the file.
bool ofAnotherWriter(const struct stat& named, const struct stat& file);

/// For a flock that was found held: whether one who may write `file` (none: see writesFile) may be its holder. The
/// kernel's lock table names the process that took each flock, and that process's ids tell who it is. A holder that
/// the table does not name may be anybody, a peer tool or an older release among them, and counts as a writer: where
/// /proc is not mounted, where the holder lives in a PID namespace that this process cannot see into, or where the
/// process that took the flock passed its descriptor on and ended.
bool heldByAWriter(int descriptor, const struct stat* file);

enum class Holder : uint8_t {
  MayNotWrite,
  WritesByTheFile,  ///< As its owner, or by its group's or everybody's bit, which a change of the file may take away.
  AlwaysWrites,     ///< Root, the writer's own user, or a holder that the lock table does not name.
};

/// Who holds a flock that was found held, as heldByAWriter judges it.
Holder holderOf(int descriptor, const struct stat* file);

enum class Await : uint8_t {
  Had,       ///< The flock is this caller's now.
  Replaced,  ///< Only those who may not write the file held it, and it was removed from its name.
  GaveUp,
  Failed,  ///< With errno.
};

/// Takes the flock of `descriptor`, what was found at `name` beside the file at `file` (empty: a named lock, which only
/// root and its own user write), for as long as a writer of the file may hold it. Where the holder writes by what the
/// file lets it do, the holder and the file's status are looked at again about once a second, since a file that stops
/// letting a holder write it makes that holder one who may not; one who always writes is waited for without more looks.
/// What only others hold is removed at once, and only while `name` still leads to it (removeLookedAt). A signal does
/// not end the wait; `givesUp` is asked at every pause, and true ends it.
Await awaitHolder(int descriptor, const std::string& name, const std::string& file, const GiveUp& givesUp);

}  // namespace hbarm
