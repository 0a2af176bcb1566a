/* Persistent bindings, which tie a target to a SCSI target number, and the list of target nodes. Both use the lists of
 * the SNIA Common HBA API. Where a call fills a list, its count holds the capacity and receives the number of entries;
 * with RM_STATUS_ERROR_MORE_DATA, the number needed. The LUID is never used. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

static_assert(sizeof(HBA_FCPBINDINGENTRY2) == 568 && offsetof(HBA_FCPBINDINGENTRY2, status) == 560 &&
                  offsetof(HBA_FCPBINDING2, entry) == 8,
              "HBA_FCPBINDING2");

/* Beside the standard's binding types, and beside its capability bits. */
#define RM_BIND_TO_ALPA 0x20u
#define RM_CAN_BIND_TO_ALPA 0x4000u

/* Sources: what is stored for the next start, and what the driver runs with. Any other reads nothing. */
#define RM_BINDING_STORED 0u
#define RM_BINDING_CURRENT 1u

/* Null: list gives 186. */
RM_API RM_STATUS LRM_GetPersistentBinding(HBA_NAME wwpn, uint32_t source, HBA_FCPBINDING2* list);

#define RM_BIND_NOTHING 0u
#define RM_BIND_AT_REBOOT 1u
#define RM_BIND_NOW 2u
#define RM_BIND_NOW_AND_AT_REBOOT 3u /* succeeds when either does */

/* Each entry's status tells how that entry fared, whatever the call returns. Null: list gives 186. */
RM_API RM_STATUS LRM_SetPersistentBinding(HBA_NAME wwpn, uint32_t mode, HBA_FCPBINDING2* list);
RM_API RM_STATUS LRM_RemovePersistentBinding(HBA_NAME wwpn, HBA_FCPBINDING2* list);
RM_API RM_STATUS LRM_RemoveAllPersistentBindings(HBA_NAME wwpn);

/* HBA_CAN_BIND bits: the methods that the port offers, and the one in use. Only RM_BINDING_CURRENT can be read.
 * Null: capability and support must not be null. */
RM_API RM_STATUS LRM_GetBindingCapability(HBA_NAME wwpn, uint32_t* capability);
RM_API RM_STATUS LRM_GetBindingSupport(HBA_NAME wwpn, uint32_t source, uint32_t* support);

/* Stores at most one method, and whether to map automatically, in the configuration of a driver before version 8.
 * With a later driver it succeeds without doing anything. */
RM_API RM_STATUS LRM_SetBindingSupport(HBA_NAME wwpn, uint32_t support);

/* A node entry's type, which is not numbered as a binding's. */
#define RM_NODE_BY_DID 0u
#define RM_NODE_BY_WWNN 1u
#define RM_NODE_BY_WWPN 2u
#define RM_NODE_UNBOUND 8u
#define RM_NODE_BY_ALPA 32u

/* Bits of a node entry's status. */
#define RM_NODE_EXISTS 0x01u
#define RM_NODE_READY 0x02u
#define RM_NODE_LINK_DOWN 0x04u
#define RM_NODE_UNMAPPED 0x08u
#define RM_NODE_PERSISTENT 0x10u
#define RM_NODE_SCSI 0x20u
#define RM_NODE_NVME 0x40u

/* On a port with NVMe, the byte behind an entry's status is 1 for an NVMe target and 0 for any other. */
#define RM_NODE_TARGET_KIND_OFFSET 564u

/* Bits of the kind. */
#define RM_LIST_SCSI_TARGETS 0x1
#define RM_LIST_NVME_TARGETS 0x2

/* The first call lists the SCSI targets. A port without NVMe lists every node, and refuses RM_LIST_NVME_TARGETS.
 * Null: nodes gives 186. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetAllNodeInfo(HBA_NAME wwpn, HBA_FCPBINDING2* nodes);
RM_API RM_STATUS LRM_GetAllNodeInfoV2(HBA_NAME wwpn, int32_t kind, HBA_FCPBINDING2* nodes);

/* 7 before driver version 8, else 13. Null: type must not be null. */
RM_API RM_STATUS LRM_GetDriverType(HBA_NAME wwpn, uint32_t* type);

/* The numbers that a binding may use. */
typedef struct RM_BINDING_RANGES {
  uint32_t lowestBus;
  uint32_t highestBus;
  uint32_t lowestTarget;
  uint32_t highestTarget;
  uint32_t reserved[3];
} RM_BINDING_RANGES;
static_assert(sizeof(RM_BINDING_RANGES) == 28, "RM_BINDING_RANGES");

/* Null: ranges must not be null. */
RM_API RM_STATUS LRM_GetRangeValue(HBA_NAME wwpn, RM_BINDING_RANGES* ranges);

#define RM_AUTO_BINDING_UNAVAILABLE 4u

/* Automatic persistent binding cannot be configured here. Null: state must not be null. */
RM_API RM_STATUS LRM_AutoPBConfigure(HBA_NAME unused, uint32_t setting);
RM_API RM_STATUS LRM_AutoPBState(HBA_NAME unused, uint32_t* state);
