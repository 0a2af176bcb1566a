/* NVMe over Fibre Channel. This platform's driver has no NVMe service, so the LRM_ calls answer
 * RM_STATUS_ERROR_NOT_SUPPORTED, and the arguments that only such a service would read are known by their width alone.
 */
#pragma once

#include <hbarm/types.h>

#define RM_NQN_MAX_LENGTH 223u

/* RM_STATUS_ERROR_INVALID_VALUE for a qualified name that is too long, or holds anything but letters, digits and
 * "-.:_". Null: nqn gives 4. */
RM_API RM_STATUS CRM_ValidateNQN(const char* nqn);

/* RM_STATUS_OK when the adapter takes NVMe boot devices. */
RM_API RM_STATUS CRM_QueryNVMeBootParamSupport(uint32_t board);

typedef struct RM_NVME_SUBSYSTEM {
  char nqn[256];
  HBA_NAME portName;
  uint8_t reserved0[8];
  uint16_t controllerId;
  uint8_t reserved1[10];
} RM_NVME_SUBSYSTEM;
static_assert(sizeof(RM_NVME_SUBSYSTEM) == 284, "RM_NVME_SUBSYSTEM");

#define RM_NVME_LIST_VERSION 1u

/* The front of the caller's buffer; the subsystems follow. */
typedef struct RM_NVME_SUBSYSTEM_LIST {
  uint32_t version;
  uint32_t count; /* the room, on entry */
  uint32_t reserved;
} RM_NVME_SUBSYSTEM_LIST;
static_assert(sizeof(RM_NVME_SUBSYSTEM_LIST) == 12, "RM_NVME_SUBSYSTEM_LIST");

#define RM_NVME_LIST_CONFIGURED 1
#define RM_NVME_LIST_DISCOVERED 2

/* On a port with NVMe it first checks the list and the name. Null: list gives 4. */
RM_API RM_STATUS LRM_GetNvmeSubsystemList(HBA_NAME wwpn, uint64_t, uint64_t, RM_NVME_SUBSYSTEM_LIST* list, int32_t type,
                                          int32_t);
RM_API RM_STATUS LRM_GetNvmeSubsystemListLinux(uint64_t, uint64_t, uint64_t);

RM_API RM_STATUS LRM_SetNvmeSubystemTable(HBA_NAME wwpn, uint8_t, uint64_t);
RM_API RM_STATUS LRM_GetNvmeControllerList(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);
RM_API RM_STATUS LRM_GetNvmeFeatures(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint64_t,
                                     uint8_t);
RM_API RM_STATUS LRM_GetNvmeNamespaceList(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint64_t,
                                          uint8_t);
RM_API RM_STATUS LRM_GetNvmeSubsystemNsMapping(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t);
RM_API RM_STATUS LRM_GetNvmeNamespaceAttributes(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t,
                                                uint32_t, uint64_t, uint32_t, uint8_t);
RM_API RM_STATUS LRM_GetNvmeControllerAttributes(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint64_t,
                                                 uint32_t, uint8_t);
RM_API RM_STATUS LRM_DeleteNamespace(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint32_t, uint8_t);
RM_API RM_STATUS LRM_CreateNamespace(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint16_t, uint64_t, uint64_t,
                                     uint8_t);
RM_API RM_STATUS LRM_AttachNamespace(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);
RM_API RM_STATUS LRM_DetachNamespace(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t);
RM_API RM_STATUS LRM_GetNvmeLogPage(HBA_NAME wwpn, uint64_t, uint64_t, uint64_t, uint8_t, uint16_t, uint64_t, uint64_t,
                                    uint8_t);
RM_API RM_STATUS LRM_GetAllFCTargetPorts(HBA_NAME wwpn, uint64_t, uint16_t, uint64_t);
