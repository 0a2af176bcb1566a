/* The priorities that a fabric offers, and the virtual machines that are tagged with them. Every call gives
 * RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE on a port that is no SLI-4 Fibre Channel port. */
#pragma once

#include <hbarm/types.h>

typedef struct RM_PRIORITY_LEVEL_LIST {
  uint32_t currentLevel; /* the driver's parameter "SwiftrowPriority" */
  uint32_t levelCount;
  uint8_t reserved[8];
  uint16_t levels[3];
} RM_PRIORITY_LEVEL_LIST;
static_assert(offsetof(RM_PRIORITY_LEVEL_LIST, levels) == 16, "RM_PRIORITY_LEVEL_LIST");

/* Asks the switch; RM_STATUS_ERROR_SWITCH_NO_PRIORITY_LEVELS when it does not know the question.
 * Null: list must not be null. */
RM_API RM_STATUS LRM_GetPriorityLevelList(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list);
RM_API RM_STATUS CRM_GetPriorityLevelList(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list);

/* The calls below give RM_STATUS_ERROR_VMID_TAGGING_DISABLED while the driver's "vmid-priority-tagging" is 0. A
 * count is the room on entry and the number of entries on return; with RM_STATUS_ERROR_MORE_DATA, the number needed. */

#define RM_VMID_VERSION 1u

typedef struct RM_QFPA_RANGE {
  uint8_t lowest;
  uint8_t highest;
  uint8_t priorityClass;
  uint8_t flags;
  char groupId; /* '0' for class 0, else 'A' to 'Z' in order; not written once the letters run out */
  uint8_t reserved[7];
} RM_QFPA_RANGE;
static_assert(sizeof(RM_QFPA_RANGE) == 12, "RM_QFPA_RANGE");

/* The front of the caller's buffer; the ranges follow. */
typedef struct RM_QFPA_PRIORITY_LIST {
  uint8_t version;
  uint8_t count;
  uint8_t reserved[2];
} RM_QFPA_PRIORITY_LIST;
static_assert(sizeof(RM_QFPA_PRIORITY_LIST) == 4, "RM_QFPA_PRIORITY_LIST");

/* Neighbouring ranges of one class are joined. Null: list must not be null. */
RM_API RM_STATUS LRM_GetQFPAPriorityList(HBA_NAME wwpn, RM_QFPA_PRIORITY_LIST* list);
RM_API RM_STATUS CRM_GetQFPAPriorityList(HBA_NAME wwpn, RM_QFPA_PRIORITY_LIST* list);

/* The operations that carry a priority; the driver defines any others. */
#define RM_VMID_ADD 1u
#define RM_VMID_CHANGE 2u

typedef struct RM_PACKED RM_VMID_ENTRY {
  char identifier[256];
  uint64_t identifierWords[3];
  uint8_t priority;
  uint8_t priorityCompanion;
  char groupId;      /* of the range that holds the priority; not written when none does */
  uint8_t operation; /* for an update */
  uint32_t entryWord;
  uint8_t reserved[16];
} RM_VMID_ENTRY;
static_assert(sizeof(RM_VMID_ENTRY) == 304 && offsetof(RM_VMID_ENTRY, priority) == 280, "RM_VMID_ENTRY");

/* The front of the caller's buffer; the entries follow. */
typedef struct RM_VMID_MAPPING {
  uint8_t version;
  uint8_t count;
  uint8_t reserved[6];
} RM_VMID_MAPPING;
static_assert(sizeof(RM_VMID_MAPPING) == 8, "RM_VMID_MAPPING");

/* Null: mapping must not be null. */
RM_API RM_STATUS LRM_GetVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping);
RM_API RM_STATUS CRM_GetVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping);

/* Writes the entries one by one; those before a failure stay written. Null: mapping must not be null. */
RM_API RM_STATUS LRM_UpdateVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping);
RM_API RM_STATUS CRM_UpdateVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping);
