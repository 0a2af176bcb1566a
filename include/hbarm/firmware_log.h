/* The log that Brevik G6 and Fennix firmware writes into a ring in host memory. Other adapters give
 * RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE. */
#pragma once

#include <hbarm/types.h>

#define RM_FW_LOG_STOP 0
#define RM_FW_LOG_START 1
#define RM_FW_LOG_MAX_LEVEL 4

/* RM_STATUS_ERROR_FW_LOG_ALREADY_STARTED or RM_STATUS_ERROR_FW_LOG_NOT_STARTED when there is nothing to do. */
RM_API RM_STATUS LRM_SetFWLog(HBA_NAME wwpn, uint8_t action, uint8_t level);
RM_API RM_STATUS CRM_SetFWLog(HBA_NAME wwpn, int32_t action, int32_t level);

/* Saves the log, oldest first, as "SERIAL_fwlog_STAMP.txt" in the dump directory. The capture pauses meanwhile; it
 * stays stopped when the call fails before the file is open. */
RM_API RM_STATUS LRM_GetFWLog(HBA_NAME wwpn);
RM_API RM_STATUS CRM_GetFWLog(HBA_NAME wwpn);

/* `state` becomes 1 while the capture runs. For a known port the result is that of HLK_FwLogConfig.
 * Null: state and level must not be null. */
RM_API RM_STATUS LRM_GetFWLogConfig(HBA_NAME wwpn, uint8_t* state, uint8_t* level);
RM_API RM_STATUS CRM_GetFWLogConfig(HBA_NAME wwpn, uint8_t* state, uint8_t* level);
