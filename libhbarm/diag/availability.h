#pragma once

#include <hbarm/types.h>

namespace hbarm {

/// Whether tests can be queued on the port: RM_STATUS_ERROR_DIAG_UNAVAILABLE when not, and
/// RM_STATUS_ERROR_NOT_VORKAD_PORT, with `version` untouched, when the port has no queue.
RM_STATUS _IntDiagAvailable(HBA_NAME wwpn, uint32_t* version);

}  // namespace hbarm
