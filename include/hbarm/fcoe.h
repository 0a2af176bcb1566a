/* The FCoE settings of converged ports. Every record is the caller's; a null one gives RM_STATUS_ERROR_NULL_BUFFER. An
 * unknown port gives RM_STATUS_ERROR_ILLEGAL_WWN, one without FCoE RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER. The
 * parameter and connect-list calls pass libhlk's failures on as they are. */
#pragma once

#include <hbarm/types.h>

typedef struct RM_FCOE_FIP_PARAMS {
  uint8_t version;
  uint8_t reserved[3];
  uint8_t FCMap[3];
  uint8_t VLanValid; /* exactly 1 to use VLanId */
  uint16_t VLanId;
} RM_FCOE_FIP_PARAMS;
static_assert(sizeof(RM_FCOE_FIP_PARAMS) == 10, "RM_FCOE_FIP_PARAMS");

/* Bits of a connect-list entry's flags. */
#define RM_FCF_ALWAYS_SET 0x06u
#define RM_FCF_FABRIC_NAME_VALID 0x08u
#define RM_FCF_SWITCH_NAME_VALID 0x10u

/* Holds one entry at most. A name that is absent is all 0xFF. */
typedef struct RM_FCOE_FCF_CONNECT_LIST {
  uint8_t version;
  uint8_t numberOfEntries;
  uint8_t maxNumOfEntries;
  uint8_t reserved0;
  uint32_t flags;
  uint16_t vlan_id;
  uint8_t reserved1[2];
  HBA_WWN fabric_name;
  HBA_WWN switch_name;
} RM_FCOE_FCF_CONNECT_LIST;
static_assert(sizeof(RM_FCOE_FCF_CONNECT_LIST) == 28, "RM_FCOE_FCF_CONNECT_LIST");

typedef struct RM_FCOE_FCF {
  HBA_WWN fabric_name;
  HBA_WWN switch_name;
  uint8_t Mac[6];
  uint16_t State;
  uint8_t data[512];
  uint8_t FCMap[3];
  uint8_t reserved0;
  uint32_t LKA_Period;
  uint8_t reserved1[2];
  uint16_t Priority;
  uint8_t reserved2[4];
} RM_FCOE_FCF;
static_assert(sizeof(RM_FCOE_FCF) == 552 && offsetof(RM_FCOE_FCF, Priority) == 546, "RM_FCOE_FCF");

typedef struct RM_FCOE_FCF_LIST {
  uint32_t count; /* in: the capacity */
  uint32_t ActiveFCFs;
  HLK_CXX_EXTENSION_BEGIN
  RM_FCOE_FCF entries[];
  HLK_CXX_EXTENSION_END
} RM_FCOE_FCF_LIST;
static_assert(offsetof(RM_FCOE_FCF_LIST, entries) == 8, "RM_FCOE_FCF_LIST");

/* The FC-MAP and the VLAN that the port uses. Null: params gives 186. */
RM_API RM_STATUS LRM_CNA_FCOE_GetFIPParams(HBA_NAME wwpn, RM_FCOE_FIP_PARAMS* params);
RM_API RM_STATUS LRM_CNA_FCOE_SetFIPParams(HBA_NAME wwpn, const RM_FCOE_FIP_PARAMS* params);

/* The forwarder that the port is to connect to. More than one entry, stored or given, is RM_STATUS_ERROR_MORE_DATA.
 * Setting brings the caller's flags into line with the names. Null: list gives 186. */
RM_API RM_STATUS LRM_CNA_FCOE_GetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list);
RM_API RM_STATUS LRM_CNA_FCOE_SetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list);

/* The forwarders that the port has discovered. RM_STATUS_ERROR_LINK_DOWN without a link; a list that is too short gives
 * RM_STATUS_ERROR_LIBHLK and the count needed. Null: list gives 186. */
RM_API RM_STATUS LRM_CNA_FCOE_GetFcfList(HBA_NAME wwpn, RM_FCOE_FCF_LIST* list);
