/* What an adapter tells about its PCI function and about its need for a reset. */
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/types.h>

/* Reads `length` bytes of configuration space from `offset`; both are multiples of 4.
 * RM_STATUS_ERROR_INSUFFICIENT_BUFF when the buffer is smaller. Null: buffer must not be null. */
RM_API RM_STATUS LRM_GetPCIConfigInfo(HBA_NAME wwpn, void* buffer, uint32_t bufferSize, uint32_t offset,
                                      uint32_t length);
/* The same without any check. Null: buffer must not be null. */
RM_API RM_STATUS CRM_GetPCIConfigInfo(HBA_NAME wwpn, void* buffer, uint32_t bufferSize, uint32_t offset,
                                      uint32_t length);

/* Null: needed gives 4. */
RM_API RM_STATUS CRM_GetResetNeededStatus_V1(HBA_NAME wwpn, RM_RESET_NEEDED_STATUS* needed);
