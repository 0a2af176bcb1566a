// The names under which the host knows LUNs and targets.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#include <string>

#include "base/namespace.h"

namespace hbarm {

// Both ask for the driver's type, so the caller must not hold the port's lock. RM_STATUS_ERROR_WWN_NOT_FOUND for a LUN
// without a name.

/// Reads the port's mapping afresh before it gives up.
RM_STATUS getOSDeviceName(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, std::string& name);
RM_STATUS getCachedOsDeviceName(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, std::string& name, bool refresh);

/// The remote port in sysfs that has this SCSI target. RM_STATUS_ERROR when there is none.
RM_STATUS getSysfsTargetOSDeviceName(uint32_t host, uint32_t channel, uint32_t target, std::string& name);

}  // namespace hbarm
