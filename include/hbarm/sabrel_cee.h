/* The converged-Ethernet and FCoE settings of Sabrel boards, which live in their FCoE ASIC. Every record is the
 * caller's. Any other adapter gives RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER, ASIC firmware before phase 2
 * RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE, and a failed command RM_STATUS_ERROR. The ASIC defines what the fields
 * without a telling name mean. */
#pragma once

#include <hbarm/types.h>

typedef struct RM_CEE_ADDL_PARAMS {
  uint32_t version;
  uint8_t firstValue;
  uint8_t reserved[3];
  uint32_t secondValue;
} RM_CEE_ADDL_PARAMS;
static_assert(sizeof(RM_CEE_ADDL_PARAMS) == 12, "RM_CEE_ADDL_PARAMS");

typedef struct RM_CEE_ETS_GROUPS {
  uint32_t count;
  uint8_t priorities[8]; /* a bit for each priority in the group */
  uint8_t bandwidth[8];  /* percent */
  uint8_t readOnly[8];
} RM_CEE_ETS_GROUPS;

typedef struct RM_CEE_ETS_PG_INFO {
  RM_CEE_ETS_GROUPS first; /* the one that can be set */
  RM_CEE_ETS_GROUPS second;
  uint8_t fixedTables[2][8];
} RM_CEE_ETS_PG_INFO;
static_assert(sizeof(RM_CEE_ETS_PG_INFO) == 72 && offsetof(RM_CEE_ETS_PG_INFO, second) == 28, "RM_CEE_ETS_PG_INFO");

typedef struct RM_CEE_FIP_PARAMS {
  uint32_t version;
  uint8_t mode;
  uint8_t reserved[3];
  HLK_CXX_EXTENSION_BEGIN
  union {
    struct {
      uint32_t firstValue;
      uint16_t secondValue;
    } modeZero;
    struct {
      uint8_t identifiers[2][8];
      uint8_t priorities[2]; /* 0 is stored as 2 */
      uint16_t readOnly;
      uint16_t lastValue;
    } otherModes;
  };
  HLK_CXX_EXTENSION_END
} RM_CEE_FIP_PARAMS;
static_assert(sizeof(RM_CEE_FIP_PARAMS) == 32 && offsetof(RM_CEE_FIP_PARAMS, otherModes.lastValue) == 28,
              "RM_CEE_FIP_PARAMS");

typedef struct RM_CEE_FCF {
  uint8_t address[6];
  uint16_t firstValue;
  uint8_t identifiers[2][8];
  uint32_t words[2];
  uint16_t lastValues[4];
} RM_CEE_FCF;
static_assert(sizeof(RM_CEE_FCF) == 40, "RM_CEE_FCF");

typedef struct RM_CEE_FCF_LIST {
  uint32_t count; /* in: the capacity */
  uint32_t secondCount;
  HLK_CXX_EXTENSION_BEGIN
  RM_CEE_FCF entries[];
  HLK_CXX_EXTENSION_END
} RM_CEE_FCF_LIST;
static_assert(offsetof(RM_CEE_FCF_LIST, entries) == 8, "RM_CEE_FCF_LIST");

/* Reads the two additional CEE values. Null: params gives 4. */
RM_API RM_STATUS LRM_CEE_GetAddlParams(HBA_NAME wwpn, RM_CEE_ADDL_PARAMS* params);
RM_API RM_STATUS CRM_GetAddlParams(uint32_t board, RM_CEE_ADDL_PARAMS* params);

/* Switches priority flow control. */
RM_API RM_STATUS CRM_SetCEEParamPfcFlag(uint32_t board, uint32_t flag);

/* The priority groups. Setting gives RM_STATUS_ERROR_ARG unless there are three, their bandwidths add up to 100 and no
 * priority is in all of them.
 * Null: info gives 4. Null for CRM_GetEtsPgInfo and CRM_SetEtsPgInfo: info must not be null. */
RM_API RM_STATUS LRM_GetEtsPgInfo(HBA_NAME wwpn, RM_CEE_ETS_PG_INFO* info);
RM_API RM_STATUS LRM_SetEtsPgInfo(HBA_NAME wwpn, const RM_CEE_ETS_PG_INFO* info);
RM_API RM_STATUS CRM_GetEtsPgInfo(uint32_t board, RM_CEE_ETS_PG_INFO* info);
RM_API RM_STATUS CRM_SetEtsPgInfo(uint32_t board, const RM_CEE_ETS_PG_INFO* info);

/* The FIP parameters of the port's channel. Setting gives RM_STATUS_ERROR_NOT_SUPPORTED for a version above 1.
 * Null: params gives 4. Null for CRM_GetFcoeFipParams and CRM_SetFcoeFipParams: params must not be null. */
RM_API RM_STATUS LRM_GetFcoeFipParams(HBA_NAME wwpn, RM_CEE_FIP_PARAMS* params);
RM_API RM_STATUS LRM_SetFcoeFipParams(HBA_NAME wwpn, const RM_CEE_FIP_PARAMS* params);
RM_API RM_STATUS CRM_GetFcoeFipParams(uint32_t board, RM_CEE_FIP_PARAMS* params);
RM_API RM_STATUS CRM_SetFcoeFipParams(uint32_t board, const RM_CEE_FIP_PARAMS* params);

/* The forwarders that the port's channel sees. RM_STATUS_ERROR_MORE_DATA, with the count needed, for a short list.
 * Null: list gives 4. Null for CRM_GetFcfList: list must not be null. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetFcfList(HBA_NAME wwpn, RM_CEE_FCF_LIST* list);
RM_API RM_STATUS CRM_GetFcfList(uint32_t board, RM_CEE_FCF_LIST* list);

/* The transceiver's two pages of 256 bytes. The board's family is not checked.
 * Null: pageA0 and pageA2 must not be null. */
RM_API RM_STATUS CRM_GetSabrelSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2);
