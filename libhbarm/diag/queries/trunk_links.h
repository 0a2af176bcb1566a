// Where a port's trunk lies among its adapter's links.
#pragma once

#include <hbarm/types.h>

namespace hbarm {

bool IsTrunkingEnabled(uint32_t board);

/// What to add to a link's number within the port's trunk to get its number within the adapter.
uint32_t trunkLinkOffset(const HBA_NAME& wwpn);

}  // namespace hbarm
