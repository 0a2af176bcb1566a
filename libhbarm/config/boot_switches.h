#pragma once

#include <hbarm/boot_switches.h>

namespace hbarm {

/// Takes the port's short-task lock.
RM_STATUS SetBootBiosState(HBA_NAME wwpn, uint32_t flags);
RM_STATUS SetNetbootParams(HBA_NAME wwpn, uint32_t state, const char* method);

}  // namespace hbarm
