/* The settings that a Fibre Channel port of an SLI-4 adapter keeps in its firmware. */
#pragma once

#include <hbarm/types.h>

/* Forward error correction at 16 Gb. RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER where there is none. */
RM_API RM_STATUS CRM_GetFecEnable(HBA_NAME wwpn, uint8_t* enabled);
/* Only the low byte of `enable` counts. */
RM_API RM_STATUS CRM_SetFecEnable(HBA_NAME wwpn, int32_t enable);
