/* How the host numbers a port's targets and LUNs. Each list is the caller's; its count holds the capacity and receives
 * the number of entries. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

static_assert(sizeof(HBA_FCPSCSIENTRY) == 304 && sizeof(HBA_FCPSCSIENTRYV2) == 560, "The standard's mapping entries");

/* HLK_MORE_DATA, with the count needed and no entries, when the list is short.
 * Null: mapping must not be null. Short: 7, needed count written back. */
HLK_API uint32_t GetFcpTargetMapping(uint32_t board, HBA_FCPTARGETMAPPING* mapping);

/* The same, with the identifier of each LUN that tells one. HLK_ILLEGAL_WWN unless `wwpn` is the board's.
 * Null: wwpn and mapping must not be null. */
HLK_API uint32_t HLK_GetFcpTargetMappingV2(uint32_t board, const HBA_WWN* wwpn, HBA_FCPTARGETMAPPINGV2* mapping);

/* Always an empty list. Null: count and entries must not be null. */
HLK_API uint32_t GetFcpPersistentBinding(uint32_t board, uint32_t* count, void* entries);

#define HLK_MAX_BINDINGS 4096u

/* What a binding goes by. */
#define HLK_BIND_BY_WWNN 1u
#define HLK_BIND_BY_WWPN 2u
#define HLK_BIND_BY_DID 3u
#define HLK_BIND_BY_ALPA 4u

/* Bits of HLK_BIND_ENTRY.flags. */
#define HLK_BIND_AUTOMAPPED 0x01u
#define HLK_BIND_MAPPED 0x04u
#define HLK_BIND_UNMAPPED 0x08u
#define HLK_BIND_NODEV_TIMEOUT 0x10u
#define HLK_BIND_NO_SCSI_ID 0x20u
#define HLK_BIND_REPORTS_LUNS 0x40u
#define HLK_BIND_NVME 0x80u

typedef struct HLK_BIND_ENTRY {
  uint32_t bindType;
  uint32_t scsiTarget;
  uint32_t portId;
  HBA_WWN wwnn;
  HBA_WWN wwpn;
  uint32_t flags;
} HLK_BIND_ENTRY;
static_assert(sizeof(HLK_BIND_ENTRY) == 32, "HLK_BIND_ENTRY");

typedef struct HLK_BIND_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  HLK_BIND_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} HLK_BIND_LIST;
static_assert(offsetof(HLK_BIND_LIST, entries) == 4, "HLK_BIND_LIST");

/* A list that is too short is either cut, with HLK_OK, or refused by the driver: HLK_ERROR with the count needed.
 * Null: list must not be null. */
HLK_API uint32_t GetFcpBindList(uint32_t board, HLK_BIND_LIST* list);

/* This driver binds on its own: HLK_NOT_SUPPORTED. The type is 'D', 'N', 'P' or 'A'.
 * Null: identifier must not be null. */
HLK_API uint32_t AddBind(uint32_t board, uint8_t type, const void* identifier, uint32_t targetId);
HLK_API uint32_t DelBind(uint32_t board, uint8_t type, const void* identifier, uint32_t targetId);
