// SCSI queries to one LUN. None takes a lock. A buffer without an address gives RM_STATUS_ERROR_NULL_BUFFER.
#pragma once

#include <hbarm/targets.h>

#include "base/bytes.h"

namespace hbarm {

/// The first word of the capacity record of a LUN that is too large for it.
inline constexpr uint32_t kCapacityOverflow = 0xFFFFFFFF;

// Through the HBA API.
RM_STATUS GetScsiInquiry(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes data, MutableBytes sense);
RM_STATUS GetScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes record, MutableBytes sense);
RM_STATUS reportLuns(HBA_NAME wwpn, HBA_NAME target, MutableBytes data, MutableBytes sense);

// Through the driver.
RM_STATUS GetExtScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes record, MutableBytes sense);
RM_STATUS GetVpScsiInquiry(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint64_t lun, MutableBytes data,
                           MutableBytes sense);
RM_STATUS GetVpScsiReadCapacity(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint64_t lun, MutableBytes data,
                                MutableBytes sense);
RM_STATUS GetVpScsiReportLUNs(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, MutableBytes data,
                              MutableBytes sense);

}  // namespace hbarm
