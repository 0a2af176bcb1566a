/* The FIP settings and forwarders (FCFs) of an FCoE port, and whether a port stays down across restarts. Settings live
 * on the adapter; a blank one answers with the defaults. All but the last two calls give HLK_NOT_SUPPORTED before
 * SLI-4, and a setter returns the adapter's mailbox status when that refuses the write. Hold the adapter's lock. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

/* From a setter: the adapter's settings have no place for this one. */
#define HLK_FCOE_NO_RECORD 3u

typedef struct HLK_FCOE_PARAMS {
  uint8_t version; /* the getter writes 1 */
  uint8_t unused[3];
  uint8_t fcMap[3];
  uint8_t vlanValid; /* 1 or 0 */
  uint16_t vlanId;
} HLK_FCOE_PARAMS;
static_assert(sizeof(HLK_FCOE_PARAMS) == 10, "HLK_FCOE_PARAMS");

/* HLK_MORE_DATA when the stored record has another length than this library knows. Null: params must not be null. */
HLK_API uint32_t HLK_FCoEGetParams(uint32_t board, HLK_FCOE_PARAMS* params);
HLK_API uint32_t HLK_FCoESetParams(uint32_t board, const HLK_FCOE_PARAMS* params);

#define HLK_MAX_FCF_CONNECT_ENTRIES 16u
#define HLK_FCF_CONNECT_IN_USE 0x01u
#define HLK_FCF_CONNECT_CALLER_FLAGS 0x3Eu

typedef struct HLK_FCF_CONNECT_ENTRY {
  uint16_t flags;
  uint16_t vlanId;
  HBA_WWN fabricName;
  HBA_WWN switchName;
  uint8_t unused[2];
} HLK_FCF_CONNECT_ENTRY;

/* The FCFs that the port may connect to. Further entries follow the first. */
typedef struct HLK_FCF_CONNECT_LIST {
  uint8_t version;
  uint8_t unused;
  uint8_t count;      /* for the getter: the capacity in, the number in use out */
  uint8_t maxEntries; /* out, from both calls */
  HLK_FCF_CONNECT_ENTRY entries[1];
} HLK_FCF_CONNECT_LIST;
static_assert(sizeof(HLK_FCF_CONNECT_ENTRY) == 22 && sizeof(HLK_FCF_CONNECT_LIST) == 26, "HLK_FCF_CONNECT_LIST");

/* HLK_MORE_DATA when the list is short; it is filled as far as it goes. Null: list must not be null. */
HLK_API uint32_t HLK_FCoEGetFCFConnectList(uint32_t board, HLK_FCF_CONNECT_LIST* list);
/* Replaces the whole list. HLK_MORE_DATA for more entries than fit. Null: list must not be null. */
HLK_API uint32_t HLK_FCoESetFCFConnectList(uint32_t board, HLK_FCF_CONNECT_LIST* list);

typedef struct HLK_FCF_ENTRY {
  HBA_WWN fabricName;
  HBA_WWN switchName;
  uint8_t mac[6];
  uint16_t state; /* 1 or 0 */
  uint8_t vlanMap[512];
  uint8_t fcMap[3];
  uint8_t unused0;
  uint32_t keepAlivePeriod;
  uint32_t unused1;
  uint32_t priority;
} HLK_FCF_ENTRY;
static_assert(sizeof(HLK_FCF_ENTRY) == 552 && offsetof(HLK_FCF_ENTRY, fcMap) == 536, "HLK_FCF_ENTRY");

typedef struct HLK_FCF_LIST {
  uint8_t version;
  uint8_t unused[3];
  uint16_t count; /* the capacity in, the number seen out */
  uint16_t activeCount;
  HLK_CXX_EXTENSION_BEGIN
  HLK_FCF_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_FCF_LIST;
static_assert(offsetof(HLK_FCF_LIST, entries) == 8, "HLK_FCF_LIST");

/* The FCFs that the port sees. HLK_MORE_DATA when the list is short. A driver failure only ends the list early.
 * Null: list must not be null. */
HLK_API uint32_t HLK_FCoEGetFCFList(uint32_t board, HLK_FCF_LIST* list);

/* `down` is 1 when the port stays down. HLK_NOT_SUPPORTED when the driver or the adapter has no such setting.
 * Null: down must not be null. */
HLK_API uint32_t HLK_GetPersistLinkDown(uint32_t board, uint16_t* down);
HLK_API uint32_t HLK_SetPersistLinkDown(uint32_t board, uint32_t down);
