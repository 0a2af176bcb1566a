/* The settings of a NIC function. */
#pragma once

#include <hbarm/types.h>

/* Switches network boot and keeps its method. */
RM_API RM_STATUS CRM_NIC_SetBootEnabled(HBA_NAME name, int32_t enable);
/* `method` may be null. */
RM_API RM_STATUS CRM_NIC_SetNetbootParams(HBA_NAME name, uint32_t state, const char* method);

RM_API RM_STATUS CRM_NIC_SetSRIOVEnabled(HBA_NAME name, int32_t enable);
RM_API RM_STATUS CRM_NIC_SetVEPAState(HBA_NAME name, int32_t state);
