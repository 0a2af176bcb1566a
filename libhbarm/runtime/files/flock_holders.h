// Who holds a flock: whoever keeps a descriptor of the open file that took it, since only they can keep it or let it
// go. The kernel's lock table names the process that took each flock, which may have passed its descriptor on by a
// fork or a socket and ended (as flock(1) does, taking the lock in a child for the shell that opened the file), and
// whose number another process may get later; so the table decides nothing here. What the kernel shows of each
// descriptor under /proc does: its file, and the locks held through it (the "lock:" lines of fdinfo).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace hbarm {

/// The ids by which the kernel lets a process in, as /proc shows them in this process's user namespace: of each of
/// its threads, which may each have ids of their own.
struct ProcessIds {
  std::vector<uint64_t> users;   ///< Real, effective, saved and file-system.
  std::vector<uint64_t> groups;  ///< The same four, and the supplementary ones.
};

/// Whether a process of such ids counts as a writer.
using Writes = std::function<bool(const ProcessIds& ids)>;

/// Whether the hold has ended: tries to take the flock without waiting, and true once the caller has it.
using HasIt = std::function<bool()>;

enum class Holders : uint8_t {
  /// A writer keeps a descriptor through which the flock is held, or not every keeper could be looked at: /proc is
  /// not this process's namespace's or is missing; a process's tasks cannot be listed, or a task's status cannot be
  /// read or shows no user, so it counts as a writer; a writer's tasks, table or descriptor may not be looked into, or
  /// its table changed each time it was read; nobody was found (the keeper is in another PID namespace, or the
  /// descriptor is on its way through a socket); or processes were made or handed the descriptor on without pause for
  /// as long as the look went on. The one list of the holds that a change waits for as a writer's.
  Writer,
  /// Every process that keeps such a descriptor was found, and none of them is a writer.
  OthersOnly,
  /// The hold ended during the look, and the caller holds the flock now.
  LetGo,
};

/// Looks at who keeps a descriptor through which a flock of the file of status `held` is held. Every writer is looked
/// at, and the look ends at the first that keeps one; of the others, one keeper is enough. A writer's table that
/// changes while it is read is read again, a few times, and counts as keeping one where it never reads alike twice.
/// Only a writer can fork a writer: the processes made during the look are looked at in rounds, until a round finds
/// no writer made since the last, and the keeper that OthersOnly rests on is looked at again at its end, or, where it
/// handed its descriptor on by a fork and ended, followed to those made since. A descriptor that moves by a fork or a
/// new number cannot hide; one handed by a socket to a process that was looked at already, or a change of a process's
/// ids, counts as made just after the look, as it might be. `hint` is the keeper that an earlier look found, looked at
/// first with the process that the kernel's lock table names as the flock's taker, and is set to the one found.
/// `hasIt` is asked between processes and every few hundred descriptors, and the look ends once it answers true.
Holders lookAtHolders(const struct stat& held, const Writes& writes, pid_t& hint, const HasIt& hasIt);

}  // namespace hbarm
