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

enum class Holders : uint8_t {
  /// A writer keeps a descriptor through which the flock is held, or not every keeper could be looked at: /proc is
  /// not this process's namespace's or is missing, a process that may be a writer may not be looked into, or nobody
  /// was found (the keeper is in another PID namespace, or the descriptor is on its way through a socket).
  Writer,
  /// Every process that keeps such a descriptor was found, and none of them is a writer.
  OthersOnly,
};

/// Looks at who keeps a descriptor through which a flock of the file of status `held` is held. Writers are looked at
/// first and the look ends at the first that keeps one; of the others, one keeper is enough. A keeper that forks and
/// ends meanwhile is followed to the processes made during the look, and the keeper that OthersOnly rests on is
/// looked at again at its end: a descriptor that moves by a fork cannot hide. One handed by a socket to a process
/// that was looked at already, or a change of a process's ids, counts as made just after the look, as it might be.
/// `hint` is the writer that an earlier look found, looked at first, and is set to the one found.
Holders lookAtHolders(const struct stat& held, const Writes& writes, pid_t& hint);

}  // namespace hbarm
