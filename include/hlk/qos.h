/* FCP priorities and the logical link speed. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

#define HLK_MAX_PRIORITY_ENTRIES 998u

/* The driver defines what the keys match and what the value sets. A key of eight 0xFF bytes matches anything. */
typedef struct HLK_PACKED HLK_FCP_PRIORITY_ENTRY {
  uint8_t keys[4][8];
  uint32_t value;
} HLK_FCP_PRIORITY_ENTRY;
static_assert(sizeof(HLK_FCP_PRIORITY_ENTRY) == 36, "HLK_FCP_PRIORITY_ENTRY");

typedef struct HLK_FCP_PRIORITY_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  HLK_FCP_PRIORITY_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_FCP_PRIORITY_LIST;
static_assert(offsetof(HLK_FCP_PRIORITY_LIST, entries) == 4, "HLK_FCP_PRIORITY_LIST");

/* The switch for the whole list. HLK_OK or HLK_ERROR. Null: flag must not be null. */
HLK_API uint32_t HLK_QoSGetGlobalFlag(uint32_t board, uint32_t* flag);
HLK_API uint32_t HLK_QoSSetGlobalFlag(uint32_t board, uint32_t flag);

/* The count holds the capacity and receives the driver's count; HLK_MORE_DATA when that is larger. Both calls give
 * HLK_ERROR for a count above HLK_MAX_PRIORITY_ENTRIES.
 * Null: list must not be null. Short: 7, needed count written back. */
HLK_API uint32_t HLK_QoSGetConfig(uint32_t board, HLK_FCP_PRIORITY_LIST* list);

/* Orders the caller's list in place, then replaces the driver's with it. Null: list must not be null. */
HLK_API uint32_t HLK_QoSSetConfig(uint32_t board, HLK_FCP_PRIORITY_LIST* list);

/* The later an entry's first wildcard, the earlier its place. Entries that tie come out in reverse.
 * Null: list must not be null. */
HLK_API uint32_t order_fcp_priority_list(HLK_FCP_PRIORITY_LIST* list);

#define HLK_QOS_NO_LIMIT 0xFFFFu

/* The share of a converged link that the port may use, in tens of the driver's unit. SLI-4 only.
 * Null: speed must not be null. */
HLK_API uint32_t HLK_GetQoSLinkSpeed(uint32_t board, uint16_t* speed);
