/* The named parameters of the Fibre Channel driver. */
#pragma once

#include <hbarm/types.h>

/* Values of RM_DRIVER_PARAM.scope: when a change takes effect. */
#define RM_PARAM_SCOPE_UNKNOWN 0u
#define RM_PARAM_SCOPE_AT_ONCE 1u
#define RM_PARAM_SCOPE_DRIVER_RELOAD 3u
#define RM_PARAM_SCOPE_REBOOT 4u
#define RM_PARAM_SCOPE_LINK_RESET 5u

typedef struct RM_DRIVER_PARAM {
  char name[32];
  uint32_t low;
  uint32_t high;
  uint32_t defaultValue;
  /* The running driver's value, or the one that the host's persistent options (/etc/vmware/esx.conf) set for it; in
   * the global lists of the Linux and Solaris drivers, the one that the driver's option file sets, and the default
   * where it sets none. */
  uint32_t current;
  uint16_t flags; /* the driver's HLK_CFG_ bits */
  uint16_t scope;
  char description[80];
} RM_DRIVER_PARAM;
static_assert(sizeof(RM_DRIVER_PARAM) == 132 && offsetof(RM_DRIVER_PARAM, current) == 44, "RM_DRIVER_PARAM");

/* The row of older drivers. */
typedef struct RM_DRIVER_PARAM_SHORT {
  char name[16];
  uint32_t low;
  uint32_t high;
  uint32_t defaultValue;
  uint32_t current;
  uint16_t flags;
  uint16_t scope;
  char description[80];
} RM_DRIVER_PARAM_SHORT;
static_assert(sizeof(RM_DRIVER_PARAM_SHORT) == 116, "RM_DRIVER_PARAM_SHORT");

/* The parameters of one port, or those common to all. `count` is the room for rows going in and their number coming
 * out; when the room is too small, the result is RM_STATUS_ERROR_BUFFER_SIZE and no row is written.
 * Null: rows and count must not be null. Short: 191, needed count written back. */
RM_API RM_STATUS LRM_GetDriverParams(HBA_NAME wwpn, RM_DRIVER_PARAM* rows, uint32_t* count);
RM_API RM_STATUS LRM_GetDriverParamsGlobal(HBA_NAME wwpn, RM_DRIVER_PARAM* rows, uint32_t* count);

/* Flags of a change. */
#define RM_PARAM_PERMANENT 0x1u /* accepts a parameter that the running driver cannot change; no file is written */
#define RM_PARAM_ALL_PORTS 0x2u /* the first failure ends the walk, and the ports before it stay changed */

/* Changes the running driver by a text such as "lun-queue-depth=64" or "log-verbose=0x1F". A refusal is one of the
 * RM_STATUS_ERROR_DP_ codes, or RM_STATUS_ERROR_INVALID_VALUE when the text has no number.
 * Null: change must not be null. */
RM_API RM_STATUS LRM_SetDriverParam(HBA_NAME wwpn, const char* change, uint32_t flags);
