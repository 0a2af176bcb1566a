// The counters that a loopback captures.
#pragma once

#include <hbarm/port_statistics.h>

namespace hbarm {

struct PortCounters {
  HBA_PORTSTATISTICS standard{};
  RM_ADDL_HBA_STATISTICS extra{};
};

/// The caller holds the port's lock. Fails with RM_STATUS_ERROR_WWN_NOT_FOUND or the HBA API's status.
RM_STATUS Diag_GetPortStatistics(uint32_t board, PortCounters& counters);

/// Subtracts `before` from `after`, except in the error-correction counters.
void Diag_GetDifferenceStatistics(PortCounters& after, const PortCounters& before);

}  // namespace hbarm
