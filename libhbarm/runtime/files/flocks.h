// Whole-file locks, and how a writer that waits for one gives up.
#pragma once

#include <functional>

namespace hbarm {

enum class Wait { UntilFree, NotAtAll };

/// Asked at every pause while another holds the lock of a shared file, or the claim of its work name: true ends the
/// wait, and the change ends Busy. Without one, a change waits until the lock and the claim are free.
using GiveUp = std::function<bool()>;

/// Takes the lock only when it is free at once.
inline bool atOnce() { return true; }

/// An exclusive flock of the whole file, which belongs to the open file: threads of one process that each opened it
/// exclude each other as processes do. A signal does not end the wait.
[[nodiscard]] bool lockWholeFile(int descriptor, Wait wait = Wait::UntilFree);
[[nodiscard]] bool unlockWholeFile(int descriptor);

}  // namespace hbarm
