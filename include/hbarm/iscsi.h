/* The settings of an iSCSI function. */
#pragma once

#include <hbarm/port_qos.h>

RM_API RM_STATUS CRM_iSCSI_GetQoS(HBA_NAME name, RM_PORT_QOS* qos);

/* Always RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API RM_STATUS CRM_iSCSI_SetBootBiosEnabled(HBA_NAME name, uint32_t enable);
