// Who may write a shared file, and the wait of a writer for what stands beside it while another holds it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "runtime/files/file_attributes.h"
#include "runtime/files/flock_holders.h"
#include "runtime/files/flocks.h"

namespace hbarm {

/// Whether `user` is a member of `group`, as its primary group or one of its others. A user without a passwd entry is
/// a member of none.
bool memberOf(uid_t user, gid_t group);

/// Whether `user` is a writer of `file` by the rule at the head of runtime/files/work_files.h, as a member of the
/// groups that the host's group file gives them. With no file, root and the writer's own user alone.
bool writesFile(uid_t user, const WriteRights* file);

/// Whether another user than the writer's and root's made what stands at a name beside `file`, and may write the file.
bool ofAnotherWriter(const struct stat& named, const WriteRights& file);

/// Who holds the flock that the open file at `descriptor` finds held, as lookAtHolders tells it, a writer of `file`
/// (none: see writesFile) or not: each user of a process that keeps a descriptor of the open file is judged with the
/// groups that the process has and those that the host's group file gives that user, who may hand the descriptor on to
/// another process of theirs. The look tries the flock as it goes, and LetGo means that `descriptor` has it now.
Holders holdersOf(int descriptor, const WriteRights* file);

enum class Await : uint8_t {
  Had,      ///< The flock is this caller's now.
  Removed,  ///< Only those who may not write the file held it, and it was removed from its name.
  GaveUp,
  Failed,  ///< With errno.
};

/// Takes the flock of `descriptor`, what was found at `name` beside the file at `file` (empty: a named lock, which only
/// root and its own user write), waiting while a writer of the file may hold it, as the rules at the head of
/// runtime/files/work_files.h say. One thread of the process looks at holders at a time; a wait whose turn to look
/// comes meanwhile waits for it, and takes the flock if it is let go meanwhile. `givesUp` is asked at every pause, and
/// true ends the wait; a signal does not.
Await awaitHolder(int descriptor, const std::string& name, const std::string& file, const GiveUp& givesUp);

}  // namespace hbarm
