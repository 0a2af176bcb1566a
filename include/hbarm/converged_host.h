/* Questions about the converged adapters of the host as a whole, which name no function. Each RM_ call is the same as
 * its CRM_ twin. */
#pragma once

#include <hbarm/types.h>

/* Not 0 inside a virtual machine. */
RM_API uint32_t RM_RunningInVM(void);
RM_API uint32_t CRM_RunningInVM(void);
RM_API uint32_t CRM_GetNicRunninInVM(void);

typedef struct RM_DEAD_NIC_PORT {
  uint8_t MACAddress[6];
  char SerialNumber[64];
  char ModelNumber[32];
} RM_DEAD_NIC_PORT;
static_assert(sizeof(RM_DEAD_NIC_PORT) == 102, "RM_DEAD_NIC_PORT");

/* The NIC ports of controllers that have stopped. `count` is the room going in and the entries written coming out.
 * RM_STATUS_ERROR_INSUFFICIENT_BUFF when there are more, RM_STATUS_ERROR_PARTIAL_DATA when the last has no address.
 * Null: ports and count give 186. Short: 29, count left as it was. */
RM_API RM_STATUS RM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count);
RM_API RM_STATUS CRM_ListDeadNicPorts(RM_DEAD_NIC_PORT* ports, uint32_t* count);

/* The property tree by path, as in hbarm/mal/paths.h.
 * Null: path, value, length, lastCode and actionStatus give 4; arguments gives 4 unless count is 0. Short: 7, needed
 * length written back. */
RM_API RM_STATUS RM_GetZariPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode);
RM_API RM_STATUS CRM_GetZariPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode);
RM_API RM_STATUS RM_SetZariPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode);
RM_API RM_STATUS CRM_SetZariPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode);
RM_API RM_STATUS RM_DoZariActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus);
RM_API RM_STATUS CRM_DoZariActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus);
