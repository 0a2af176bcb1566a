/* The settings that a Fibre Channel port of an SLI-4 adapter keeps in its firmware. */
#pragma once

#include <hbarm/types.h>

/* Forward error correction at 16 Gb. RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER where there is none.
 * Null: enabled must not be null. */
RM_API RM_STATUS CRM_GetFecEnable(HBA_NAME wwpn, uint8_t* enabled);
/* Only the low byte of `enable` counts. */
RM_API RM_STATUS CRM_SetFecEnable(HBA_NAME wwpn, int32_t enable);

/* Whether the port takes its name from the fabric. Null: enabled must not be null. */
RM_API RM_STATUS CRM_GetFwParamFaPwwn(HBA_NAME wwpn, uint8_t* enabled);
RM_API RM_STATUS CRM_SetFwParamFaPwwn(HBA_NAME wwpn, int32_t enable);

/* Whether the switch may start a D_Port test. Setting the present value gives RM_STATUS_ERROR_SAME_VALUE.
 * Null: enabled must not be null. */
RM_API RM_STATUS CRM_GetFwParamDynamicDPort(HBA_NAME wwpn, uint8_t* enabled);
RM_API RM_STATUS CRM_SetFwParamDynamicDPort(HBA_NAME wwpn, int32_t enable);

/* Brevik G6 and Fennix ports take only the last two, and the loop only when their driver does. */
#define RM_TOPOLOGY_LOOP_FIRST 0u
#define RM_TOPOLOGY_POINT_TO_POINT_FIRST 1u
#define RM_TOPOLOGY_LOOP 2u
#define RM_TOPOLOGY_POINT_TO_POINT 3u

/* Null: topology must not be null. */
RM_API RM_STATUS CRM_GetFwParamTopology(HBA_NAME wwpn, uint8_t* topology);
RM_API RM_STATUS CRM_SetFwParamTopology(HBA_NAME wwpn, int32_t topology);

typedef struct RM_FW_PARAM {
  char name[24]; /* in any case */
  uint32_t minimum;
  uint32_t maximum;
  uint32_t defaultValue;
  uint32_t current;
  uint32_t flags;
  RM_STATUS status; /* of reading this one; `current` counts only with RM_STATUS_OK */
  char text[80];
} RM_FW_PARAM;
static_assert(sizeof(RM_FW_PARAM) == 128 && offsetof(RM_FW_PARAM, status) == 44, "RM_FW_PARAM");

#define RM_FW_PARAM_COUNT 9u

/* "FA-PWWN", "16G-FEC", "DYNAMIC-DPORT" and, where the port has it, "TOPOLOGY". `count` is the room on entry; less
 * than RM_FW_PARAM_COUNT gives RM_STATUS_ERROR_BUFFER_SIZE.
 * Null: rows and count give 4. Short: 191, needed count written back. */
RM_API RM_STATUS LRM_GetFwParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t* count);

/* Sets one of those to the row's current value, and fills in the row's range. Null: row gives 4. */
RM_API RM_STATUS LRM_SetFwParam(HBA_NAME wwpn, RM_FW_PARAM* row);

#define RM_CONGESTION_PARAM_COUNT 5u

/* Names the rows "CGN-MODE", "CGN-DRV-RESPONSE", "CGN-ACR", "CGN-BS" and "CGN-BW" and gives them their ranges. `count`
 * must be RM_CONGESTION_PARAM_COUNT, here and in the next call. Null: rows gives 4. */
RM_API RM_STATUS GetFwParamCongestionDefaultInfo(RM_FW_PARAM* rows, uint32_t count);

/* Reads the current values of rows so named. Null: rows gives 4. */
RM_API RM_STATUS CRM_GetCongestionParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t count);

/* Sets "CGN-BS", "CGN-BW" or "CGN-MODE": 0 off, 1 monitor, 2 to 4 respond at a rising rate. A write that succeeded may
 * answer with one of the RM_RAW_*_REQUIRED codes. Null: row gives 4. */
RM_API RM_STATUS CRM_SetCgnParam(HBA_NAME wwpn, const RM_FW_PARAM* row);
