/*
 * Tells whether the real user id, not the effective one, is root's.
 */
#pragma once

#include <unistd.h>

namespace hbarm {

inline bool IsPrivilegedUser() { return getuid() == 0; }

}  // namespace hbarm
