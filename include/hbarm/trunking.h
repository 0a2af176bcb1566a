/* Fennix adapters can bundle their links into trunks, each of which is then one port. Every call gives
 * RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER on another adapter, and RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE on one that
 * cannot trunk. */
#pragma once

#include <hbarm/types.h>

/* Modes and states. */
#define RM_TRUNK_NONE 0u
#define RM_TRUNK_TWO_LINKS 1u
#define RM_TRUNK_FOUR_LINKS 2u

#define RM_TRUNK_MAX_LINKS 4u
#define RM_TRUNK_NO_LINK 0xFFu
#define RM_TRUNK_VERSION_LINK_NUMBERS 2u

typedef struct RM_TRUNK_GROUP {
  uint8_t links; /* bits 0-3: the member links; bits 4-7: the driver's flag for each */
  uint8_t reserved;
  uint16_t trunkValue; /* the driver's */
} RM_TRUNK_GROUP;

typedef struct RM_TRUNK_INFO {
  uint32_t version; /* set by the caller */
  uint32_t portCount;
  uint32_t trunkWidth; /* the adapter's links: 2 or 4 */
  uint32_t trunkState;
  uint32_t configuredMode; /* the state after the next reset */
  uint32_t consistent;     /* 1 when those two agree */
  uint32_t groupCount;
  RM_TRUNK_GROUP groups[2];
  uint8_t reserved[8];
  uint8_t linkNumbers[4][RM_TRUNK_MAX_LINKS]; /* by port; written only for RM_TRUNK_VERSION_LINK_NUMBERS */
} RM_TRUNK_INFO;
static_assert(sizeof(RM_TRUNK_INFO) == 60 && offsetof(RM_TRUNK_INFO, linkNumbers) == 44, "RM_TRUNK_INFO");

/* Only the low byte of the mode counts. */
RM_API RM_STATUS LRM_SetTrunkMode(HBA_NAME wwpn, uint32_t mode);
RM_API RM_STATUS CRM_SetTrunkMode(HBA_NAME wwpn, uint32_t mode);

/* The trunks of the port's adapter; RM_STATUS_ERROR when its ports do not form any mode. It takes the lock of every
 * local port in turn. Null: info must not be null. */
RM_API RM_STATUS LRM_GetTrunkInfo(HBA_NAME wwpn, RM_TRUNK_INFO* info);
RM_API RM_STATUS CRM_GetTrunkInfo(HBA_NAME wwpn, RM_TRUNK_INFO* info);

/* `active` becomes 1 when the port is a trunk, else 0. It takes no lock. Null: active must not be null. */
RM_API RM_STATUS CRM_IsTrunkingActive(HBA_NAME wwpn, uint32_t* active);
