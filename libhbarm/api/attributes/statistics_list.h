#pragma once

#include <hbarm/port_statistics.h>
#include <hbarm/types.h>

#include "runtime/attribute_list.h"

namespace hbarm {

/// buildPortStatistics2 on a writer.
RM_STATUS buildSecondStatistics(const HBA_NAME& wwpn, AttributeWriter& out, uint32_t detail);

/// The detailed list of counters that were read earlier.
RM_STATUS buildCapturedStatistics(AttributeWriter& out, const HBA_PORTSTATISTICS& port,
                                  const RM_ADDL_HBA_STATISTICS& extra);

}  // namespace hbarm
