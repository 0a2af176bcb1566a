/* OAS: the adapter's optimised path for chosen LUNs of an initiator and a target. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

#define HLK_OAS_OLD_DRIVER 4u
#define HLK_OAS_TARGET_NOT_FOUND 5u
#define HLK_OAS_INITIATOR_NOT_FOUND 15u
#define HLK_OAS_NO_MEMORY 16u
#define HLK_OAS_NODES_UNREADABLE 17u /* the rule is in force all the same */
#define HLK_OAS_TARGET_NOT_SEEN 18u  /* likewise */
#define HLK_OAS_NOT_SUPPORTED 32u
#define HLK_OAS_NOT_ENABLED 33u
#define HLK_OAS_RULE_REFUSED 34u

#define HLK_OAS_DISABLE 0u
#define HLK_OAS_ENABLE 1u
#define HLK_OAS_MAX_PRIORITY 127u

typedef struct HLK_OAS_LUN_ENTRY {
  uint8_t flatLun[8]; /* the four addressing levels of the driver's LUN, last level first */
  uint64_t lun;       /* the driver's LUN as one number, as a rule names it */
  uint8_t status;
  uint8_t enabled;
  uint8_t priority;
  uint8_t unused;
  HBA_WWN firstWwpn;
  HBA_WWN secondWwpn;
} HLK_OAS_LUN_ENTRY;
static_assert(sizeof(HLK_OAS_LUN_ENTRY) == 40 && offsetof(HLK_OAS_LUN_ENTRY, firstWwpn) == 20, "HLK_OAS_LUN_ENTRY");

typedef struct HLK_OAS_LUN_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  HLK_OAS_LUN_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_OAS_LUN_LIST;
static_assert(offsetof(HLK_OAS_LUN_LIST, entries) == 8, "HLK_OAS_LUN_LIST");

typedef struct HLK_OAS_RULE {
  uint8_t version; /* 1 */
  uint8_t state;
  uint8_t priority;
  uint8_t unused[5];
  uint64_t lun;
} HLK_OAS_RULE;
static_assert(sizeof(HLK_OAS_RULE) == 16, "HLK_OAS_RULE");

/* The count holds the capacity and receives the driver's count; HLK_MORE_DATA when that is larger, or without a list.
 * `kind` is not used, here or below.
 * Null: list gives 7; initiator and target must not be null. Short: 7, needed count written back. */
HLK_API uint32_t HLK_GetOASLunList(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint32_t kind,
                                   HLK_OAS_LUN_LIST* list);

/* Hands the driver a rule for one LUN, then checks that the initiator sees the target.
 * Null: initiator, target and rule must not be null. */
HLK_API uint32_t HLK_SetOASLun(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint64_t lun,
                               uint32_t kind, uint8_t state);
HLK_API uint32_t HLK_SetOASLunV2(uint32_t board, const HBA_WWN* initiator, const HBA_WWN* target, uint32_t kind,
                                 const HLK_OAS_RULE* rule);
