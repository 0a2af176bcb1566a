/* Reading, changing and restoring the World Wide Names of a Fibre Channel port, which is named by the port name that it
 * runs with. An unknown name gives RM_STATUS_ERROR_NOT_VORKAD_PORT. A change takes effect when the host is rebooted.
 * Each LRM_ call has an _Int worker, which is exported too. */
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

/* The detail of a read, a change or a restore. */
typedef uint32_t RM_WWN_STATUS;
#define RM_WWN_STATUS_NONE 0u
#define RM_WWN_STATUS_ACTIVE 1u     /* the names read are in use */
#define RM_WWN_STATUS_SUPERSEDED 2u /* volatile names run in their place */
#define RM_WWN_STATUS_CURRENT_VOLATILE 3u
#define RM_WWN_STATUS_CURRENT_NON_VOLATILE 4u
#define RM_WWN_STATUS_VOLATILE_PENDING_REBOOT 5u
#define RM_WWN_STATUS_NON_VOLATILE_PENDING_REBOOT 6u
#define RM_WWN_STATUS_NOT_APPLICABLE 9u
#define RM_WWN_STATUS_DUPLICATE 10u
#define RM_WWN_STATUS_VOLATILE_TO_NON_VOLATILE 12u /* a volatile change cannot restore */
#define RM_WWN_STATUS_VOLATILE_TO_FACTORY 13u
#define RM_WWN_STATUS_FABRIC_ASSIGNED 14u

/* `version` may be null. Null: version may be null. */
RM_API RM_STATUS _IntWWNMgmtAvailable(HBA_NAME wwpn, uint32_t* version);

/* Bits of the capability. */
#define RM_WWN_CAN_CHANGE 0x4u
#define RM_WWN_CAN_BE_VOLATILE 0x8u
#define RM_WWN_NEEDS_REBOOT 0x1000u

/* Null: capability gives 186. */
RM_API RM_STATUS LRM_GetWWNCapability(HBA_NAME wwpn, uint32_t* capability);
RM_API RM_STATUS _IntWWNMgmtGetCapability(HBA_NAME wwpn, uint32_t* capability);

/* Kinds of names. Volatile names last until the power is cut. */
#define RM_WWN_VOLATILE 0u
#define RM_WWN_NON_VOLATILE 1u
#define RM_WWN_FACTORY 2u
#define RM_WWN_CURRENT 3u
#define RM_WWN_PENDING 4u

/* Where the port has no names of that kind, the call succeeds and writes only the detail.
 * Null: detail gives 186; portName and nodeName must not be null. */
RM_API RM_STATUS LRM_ReadWWN(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName,
                             RM_WWN_STATUS* detail);
RM_API RM_STATUS _IntWWNMgmtRead(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName,
                                 RM_WWN_STATUS* detail);

/* Added to the type of a change or restore: neither the names nor the fabric are checked. */
#define RM_WWN_UNCHECKED 0x80000000u

/* The type is RM_WWN_VOLATILE or RM_WWN_NON_VOLATILE. The call never waits: repeat it while it gives
 * RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS. When a change is queued, which call collects its result, and what a port that
 * another holds, the record file RMRepository/wwnmgmt.dat and LRM_ExitLib do to it, are told once, in "Change a WWN"
 * of docs/api.md. A change that cannot be recorded gives RM_STATUS_ERROR_WRITING_FILE, one whose port is held in
 * server mode RM_STATUS_ERROR_BUSY, and the adapter keeps its names.
 * Every agent, however long ago it set the port up, reports what the file and the adapter hold when it reads: a board's
 * set-up and each read of the pending names, while no other holds the port's lock, compare a recorded change with the
 * adapter. Where the adapter lacks it (its agent ended during the adapter command, a put-back could not be written or
 * was cut short, or another tool has written other names to the adapter), the names that the adapter holds and does
 * not run, which are the names of the next boot, are recorded as the pending change in its place (a volatile pair
 * before stored names); where it holds none, the change is dropped. A change is reported as pending only while the
 * adapter holds it.
 * Null: detail gives 186. */
RM_API RM_STATUS LRM_ChangeWWN(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type,
                               RM_WWN_STATUS* detail);
RM_API RM_STATUS _IntWWNMgmtChange(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type,
                                   RM_WWN_STATUS* detail);

#define RM_WWN_RESTORE_FACTORY 0u
#define RM_WWN_RESTORE_NON_VOLATILE 1u

/* A non-volatile change to those names, repeated in the same way. Null: detail gives 186. */
RM_API RM_STATUS LRM_RestoreWWN(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail);
RM_API RM_STATUS _IntWWNMgmtRestore(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail);
