#pragma once

#include <hbarm/types.h>

namespace hbarm {

/// The HBA API's attributes of an FCoE function, read under its port lock. Any other port gives 0 and a zero record.
RM_STATUS CVN_CNA_FCOE_GetPortAttributes(HBA_NAME wwpn, HBA_PORTATTRIBUTES* attributes);

/// The physical port behind a converged function: 1 enabled, 0 disabled, 2 when the property tree does not say.
RM_STATUS CVN_CNA_GetPortEnabled(HBA_NAME name, uint8_t* enabled);
/// RM_STATUS_ERROR_BOOT_PORT for disabling a port that one of its functions boots from.
RM_STATUS CVN_CNA_SetPortEnabled(HBA_NAME name, int32_t enable);

/// Booting over FCoE never keeps a port enabled: always 0.
RM_STATUS CVN_CNA_FCOE_isBootEnabled(HBA_NAME name, uint8_t* enabled);

}  // namespace hbarm
