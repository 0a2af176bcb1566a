// The firmware's settings as a list of named rows.
#pragma once

#include <hbarm/firmware_params.h>

namespace hbarm {

RM_STATUS GetFwParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t* count);
RM_STATUS SetFwParam(HBA_NAME wwpn, RM_FW_PARAM* row);

/// Fills in range, default and flags by the row's name.
RM_STATUS GetFwParamDefaultInfo(HBA_NAME wwpn, RM_FW_PARAM* row);

/// The first row whose name begins with `name`, case and all; RM_STATUS_ERROR_INVALID_VALUE when there is none.
RM_STATUS FwEpts_IsFwParamEnabled(HBA_NAME wwpn, const char* name, uint8_t* value);

/// The first RM_TOPOLOGY_ value that the port takes; it takes all from there on.
uint32_t lowestTopology(HBA_NAME wwpn);

// Neither copies a row's status. The second is for a peer of the other byte order.
void CopyFwParams(RM_FW_PARAM* destination, const RM_FW_PARAM* source, uint32_t count);
void SwapFwParams(RM_FW_PARAM* destination, const RM_FW_PARAM* source, uint32_t count);

}  // namespace hbarm
