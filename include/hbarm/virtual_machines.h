/* The host's virtual machines and their virtual ports. The library has no way to ask this host about them, so each call
 * logs its attempt, leaves the caller's records without an answer and gives RM_STATUS_ERROR_NOT_SUPPORTED. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

#define RM_VM_TEXT_SIZE 256u

typedef struct RM_VM_HOST_INFO {
  char hostName[RM_VM_TEXT_SIZE];
  char version[RM_VM_TEXT_SIZE];
  char webClientAddress[RM_VM_TEXT_SIZE];
  uint32_t uptime;
} RM_VM_HOST_INFO;
static_assert(sizeof(RM_VM_HOST_INFO) == 772, "RM_VM_HOST_INFO");

#define RM_VM_POWERED_OFF 1u
#define RM_VM_POWERED_ON 5u
#define RM_VM_POWER_OTHER 11u

typedef struct RM_VM_INFO {
  uint32_t filled; /* 1 when complete */
  RM_VM_HOST_INFO host;
  char name[RM_VM_TEXT_SIZE];
  uint32_t powerState;
  uint32_t memoryMegabytes;
  char guestName[RM_VM_TEXT_SIZE];
} RM_VM_INFO;
static_assert(offsetof(RM_VM_INFO, name) == 776 && offsetof(RM_VM_INFO, guestName) == 1040, "RM_VM_INFO");

typedef struct RM_VM_ENTRY {
  char name[RM_VM_TEXT_SIZE];
  char configurationPath[RM_VM_TEXT_SIZE];
} RM_VM_ENTRY;

typedef struct RM_VM_LIST {
  uint32_t count;
  HLK_CXX_EXTENSION_BEGIN
  RM_VM_ENTRY entries[];
  HLK_CXX_EXTENSION_END
} RM_VM_LIST;
static_assert(sizeof(RM_VM_ENTRY) == 512 && offsetof(RM_VM_LIST, entries) == 4, "RM_VM_LIST");

/* RM_STATUS_ERROR_MORE_DATA without a record. Null: info gives 7; list must not be null. */
RM_API RM_STATUS LRM_VMGetHostInfo(RM_VM_HOST_INFO* info);
RM_API RM_STATUS LRM_ListVM(RM_VM_LIST* list);
/* This one gives RM_STATUS_ERROR_VM_NOT_FOUND. Null: machineId, info and names must not be null. */
RM_API RM_STATUS LRM_GetVMInfo(const char* machineId, RM_VM_INFO* info);
RM_API RM_STATUS LRM_GetVMFromVPort(HBA_NAME virtualPort, char* machineId);
RM_API RM_STATUS LRM_GetVPortFromVM(const char* machineId, void* names);
