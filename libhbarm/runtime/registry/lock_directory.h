#pragma once

#include <sys/stat.h>

#include <cerrno>

namespace hbarm {

inline constexpr char kLockDirectory[] = "/etc/cim/vorkad/misc/";

/// Nobody but root, who needs no permission bits, may enter it.
inline bool ensureLockDirectory() { return mkdir(kLockDirectory, 0) == 0 || errno == EEXIST; }

}  // namespace hbarm
