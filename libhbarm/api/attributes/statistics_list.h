#pragma once

#include <hbarm/types.h>

#include "runtime/attribute_list.h"

namespace hbarm {

/// buildPortStatistics2 on a writer.
RM_STATUS buildSecondStatistics(const HBA_NAME& wwpn, AttributeWriter& out, uint32_t detail);

}  // namespace hbarm
