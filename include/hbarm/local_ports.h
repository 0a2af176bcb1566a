/* Listing the ports of this host, and a summary of each. */
#pragma once

#include <hbarm/types.h>

/* The number of ports that the HBA API lists. */
RM_API uint32_t RM_GetNumberOfLocalAdapters(void);

/* The board numbers of all ports and converged functions. `count` is the room going in and their number coming out;
 * RM_STATUS_ERROR_MORE_DATA when they do not fit.
 * Null: count and boards give 1. Short: 7, needed count written back. */
RM_API RM_STATUS RM_GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards);

/* Sets `local` to 1 for a port of this host, else to 0. Null: local must not be null. */
RM_API RM_STATUS RM_IsLocalHBA(HBA_NAME wwpn, uint32_t* local);

/* The port name of a board. The first argument is not used. Null: wwpn must not be null. */
RM_API RM_STATUS LRM_mplGetAdapterWwn(HBA_NAME unused, uint32_t board, HBA_NAME* wwpn);
/* The board number of a port; 0 with RM_STATUS_ERROR_INVALID_HANDLE for an unknown one.
 * Null: instance must not be null. */
RM_API RM_STATUS LRM_mplGetAdapterDriverDeviceInstance(HBA_NAME wwpn, uint32_t* instance);

/* In RM_HBA_INSTANCE.state: the adapter has stopped outside its operating range. */
#define RM_INSTANCE_STOPPED 0xEE000000u

typedef struct RM_HBA_INSTANCE {
  uint32_t reserved;
  uint32_t instance; /* in: the HBA API's index for versions 1 and 2, the board number for 3 and 4 */
  uint32_t present;  /* in: not 0 for RM_GetLocalAdapterInfo */
  uint32_t callerWord;
  uint32_t discoveredPorts;
  uint32_t state; /* the port state in byte 0, a converged function's physical one in byte 1; start it at 0 */
} RM_HBA_INSTANCE;
static_assert(sizeof(RM_HBA_INSTANCE) == 24, "RM_HBA_INSTANCE");

/* The bits of RM_LOCAL_HBA_INFO.type. */
#define RM_HBA_TYPE_FAMILY 0x00FFFFFFu
#define RM_HBA_TYPE_TARGET_MODE 0x20000000u
#define RM_HBA_TYPE_LOCAL 0x80000000u

/* The bits of RM_LOCAL_HBA_INFO.flags. */
#define RM_HBA_FLAG_SABREL 0x1u
#define RM_HBA_FLAG_CONVERGED 0x2u
#define RM_HBA_FLAG_ISCSI 0x4u
#define RM_HBA_FLAG_NIC 0x8u
#define RM_HBA_FLAG_FCOE 0x10u
#define RM_HBA_FLAG_OEM_BLADE 0x20u
#define RM_HBA_FLAG_BASE_T 0x40u
#define RM_HBA_FLAG_BREVIK_FC 0x80u
#define RM_HBA_FLAG_PORT_NAMES 0x200u
#define RM_HBA_FLAG_ROCE 0x400u
#define RM_HBA_FLAG_NVME 0x800u
#define RM_HBA_FLAG_FENNIX 0x1000u

/* Each version is the front of the next, and a call touches no more than its own version's size. A text that fills its
 * field has no terminator. */
typedef struct RM_LOCAL_HBA_INFO {
  HBA_NAME portName;
  HBA_NAME nodeName; /* the MAC address of a NIC or iSCSI function */
  HBA_NAME fabricName;
  uint32_t type;
  char hostName[32];
  char manufacturer[32];
  char model[80];
  /* Version 2 */
  char serialNumber[60];
  char vpdPortNumber[8];
  /* Version 3 */
  uint16_t portNumber;
  uint16_t pciFunction; /* 0xFFFF when it is not known */
  uint32_t flags;
  /* Version 4 */
  uint16_t pciBus; /* the same */
  char portNames[32];
  uint8_t reserved[2];
} RM_LOCAL_HBA_INFO;

#define RM_LOCAL_HBA_INFO_V1_SIZE 172u
#define RM_LOCAL_HBA_INFO_V2_SIZE 240u
#define RM_LOCAL_HBA_INFO_V3_SIZE 248u
#define RM_LOCAL_HBA_INFO_V4_SIZE 284u
static_assert(offsetof(RM_LOCAL_HBA_INFO, serialNumber) == RM_LOCAL_HBA_INFO_V1_SIZE &&
                  offsetof(RM_LOCAL_HBA_INFO, portNumber) == RM_LOCAL_HBA_INFO_V2_SIZE &&
                  offsetof(RM_LOCAL_HBA_INFO, pciBus) == RM_LOCAL_HBA_INFO_V3_SIZE &&
                  sizeof(RM_LOCAL_HBA_INFO) == RM_LOCAL_HBA_INFO_V4_SIZE,
              "RM_LOCAL_HBA_INFO");

/* RM_STATUS_ERROR_NO_LOCAL_HBA when the instance names no port. Only versions 3 and 4 tell converged functions apart.
 * Null: instance and info must not be null. */
RM_API RM_STATUS RM_GetLocalHBAInfo(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info);
RM_API RM_STATUS RM_GetLocalHBAInfoV2(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info);
RM_API RM_STATUS RM_GetLocalHBAInfoV3(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info);
RM_API RM_STATUS RM_GetLocalHBAInfoV4(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info);

/* Version 1 straight from the HBA API. RM_STATUS_ERROR_NOT_VORKAD_PORT for a port name without the maker's OUI.
 * Null: instance and info must not be null. */
RM_API RM_STATUS RM_GetLocalAdapterInfo(RM_HBA_INSTANCE* instance, RM_LOCAL_HBA_INFO* info);

#define RM_ADAPTER_TYPE_SIZE 13

/* The model name of a type word's family; empty with RM_STATUS_ERROR_ARG when it is not known.
 * Null: name must not be null. */
RM_API RM_STATUS RM_GetAdapterType(uint32_t type, char name[RM_ADAPTER_TYPE_SIZE]);

/* RM_STATUS_ERROR_ILLEGAL_WWN unless the name has one of the standard's formats. Null: name gives 5. */
RM_API RM_STATUS RM_ValidateWwn(const HBA_NAME* name);

/* There is no target mode to update. RM_STATUS_ERROR_LOCAL_ONLY for a port of another host. */
RM_API RM_STATUS RM_UpdateTargetMode(HBA_NAME wwpn);
RM_API RM_STATUS CRM_UpdateTargetMode(HBA_NAME wwpn);

/* The names of the host's ports; `wwpn` is not looked at. `list` is a count (the room going in), an unused word and
 * the names. RM_STATUS_ERROR_BUFFER_SIZE leaves the needed count.
 * Null: list must not be null. Short: 191, needed count written back. */
RM_API RM_STATUS LRM_GetAllNodeAddr(HBA_NAME wwpn, uint32_t* list);
