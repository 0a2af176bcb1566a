#pragma once

#include <hbarm/transceiver.h>

namespace hbarm {

/// CRM_GetSffData for a caller that holds the port's lock, which the exported call takes on a trunked port.
RM_STATUS getSffDataUnderLock(HBA_NAME wwpn, RM_SFF_DATA* data, uint32_t* size);

}  // namespace hbarm
