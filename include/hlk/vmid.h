/* The fabric's priority ranges (QFPA) and the virtual machines that are tagged with them. SLI-4 only. The caller sets
 * the version; a count holds the capacity and receives the number of entries, with HLK_MORE_DATA the number needed. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

#define HLK_VMID_VERSION 1u
#define HLK_VMID_NOT_SUPPORTED 9u
#define HLK_MAX_QFPA_ENTRIES 85u
#define HLK_MAX_VMID_ENTRIES 256u

typedef struct HLK_QFPA_ENTRY {
  uint8_t flags; /* bits 0 and 1: the kind of range */
  uint8_t priority;
  uint8_t start;
  uint8_t end;
  uint8_t driverBytes[2];
} HLK_QFPA_ENTRY;

typedef struct HLK_QFPA_PRIORITY_LIST {
  uint8_t version;
  uint8_t unused[2];
  uint8_t numberOfEntries;
  HLK_QFPA_ENTRY entries[HLK_MAX_QFPA_ENTRIES];
} HLK_QFPA_PRIORITY_LIST;
static_assert(sizeof(HLK_QFPA_PRIORITY_LIST) == 514, "HLK_QFPA_PRIORITY_LIST");

typedef struct HLK_VMID_ENTRY {
  char identifier[256];
  uint64_t identifierWords[3];
  uint32_t entryWord;
  uint8_t priority;
  uint8_t priorityCompanion;
  uint8_t operation; /* for an update */
  uint8_t driverBytes[17];
} HLK_VMID_ENTRY;
static_assert(sizeof(HLK_VMID_ENTRY) == 304 && offsetof(HLK_VMID_ENTRY, priority) == 284, "HLK_VMID_ENTRY");

typedef struct HLK_VMID_MAPPING {
  uint8_t version;
  uint8_t unused[6];
  uint8_t count;
  HLK_VMID_ENTRY entries[HLK_MAX_VMID_ENTRIES];
} HLK_VMID_MAPPING;
static_assert(sizeof(HLK_VMID_MAPPING) == 77832, "HLK_VMID_MAPPING");

/* Null: list and mapping must not be null. Short: 7, needed count written back. */
HLK_API uint32_t HLK_GetQFPAPriorityList(uint32_t board, HLK_QFPA_PRIORITY_LIST* list);
HLK_API uint32_t HLK_GetVMidMapping(uint32_t board, HLK_VMID_MAPPING* mapping);
HLK_API uint32_t HLK_UpdateVMidMapping(uint32_t board, const HLK_VMID_MAPPING* mapping);
