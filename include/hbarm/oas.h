/* OAS: the driver's fast path for chosen LUNs of a target, as one initiator sees them. A port whose driver lacks it
 * gives RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

/* List kinds, and the selectors of a change. The stored list is not supported. */
#define RM_OAS_CURRENT 0u
#define RM_OAS_STORED 1u
#define RM_OAS_BOTH 2u

#define RM_OAS_EVERY_LUN 0xFFFFFFFFu

typedef struct RM_PACKED RM_OAS_LUN_ENTRY {
  uint8_t scsiLun[8];
  uint64_t lun;
  uint8_t status;
  uint8_t enabled;
  uint8_t reserved[18]; /* left alone */
} RM_OAS_LUN_ENTRY;

typedef struct RM_OAS_LUN_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  RM_OAS_LUN_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} RM_OAS_LUN_LIST;
static_assert(sizeof(RM_OAS_LUN_ENTRY) == 36 && offsetof(RM_OAS_LUN_LIST, entries) == 4, "RM_OAS_LUN_LIST");

typedef struct RM_PACKED RM_OAS_LUN_ENTRY_V2 {
  uint8_t scsiLun[8];
  uint64_t lun;
  uint8_t status;
  uint8_t enabled;
  uint8_t priority;
  uint8_t reserved[5]; /* left alone */
} RM_OAS_LUN_ENTRY_V2;

typedef struct RM_OAS_LUN_LIST_V2 {
  uint32_t reserved;
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  RM_OAS_LUN_ENTRY_V2 entries[];
  HLK_CXX_EXTENSION_END
} RM_OAS_LUN_LIST_V2;
static_assert(sizeof(RM_OAS_LUN_ENTRY_V2) == 24 && offsetof(RM_OAS_LUN_LIST_V2, entries) == 8, "RM_OAS_LUN_LIST_V2");

/* The count holds the capacity and receives the number of entries; with RM_STATUS_ERROR_MORE_DATA, the number needed.
 * Null: list must not be null. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetOASLunList(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind,
                                   RM_OAS_LUN_LIST* list);
RM_API RM_STATUS LRM_GetOASLunListV2(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind,
                                     RM_OAS_LUN_LIST_V2* list);

/* Turns one of the listed LUNs 0-255 on (1) or off (0). RM_OAS_EVERY_LUN can only be turned off, and gives
 * RM_STATUS_ERROR when none was on. */
RM_API RM_STATUS LRM_SetOASLunState(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t lun, uint32_t state,
                                    uint32_t selector);

typedef struct RM_OAS_LUN_INFO {
  uint8_t unused0;
  uint8_t priority; /* 0 to 127 */
  uint8_t unused1[2];
  uint32_t lun;
  uint32_t state;
} RM_OAS_LUN_INFO;
static_assert(sizeof(RM_OAS_LUN_INFO) == 12, "RM_OAS_LUN_INFO");

/* The same with a priority. Null: info must not be null. */
RM_API RM_STATUS LRM_SetOASLunInfo(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t selector,
                                   const RM_OAS_LUN_INFO* info);
