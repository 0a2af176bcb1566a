/* The iSCSI functions of converged adapters. A name that is no such function's gives RM_STATUS_ERROR_ILLEGAL_MAC. Every
 * record is the caller's. The calls that this platform does not offer are in iscsi_unsupported.h. */
#pragma once

#include <hbarm/iscsi_records.h>
#include <hbarm/mal/iscsi_targets.h>
#include <hbarm/port_qos.h>

/* The initiator's limits, each cut to 16 bits. Null: qos gives 4. */
RM_API RM_STATUS CRM_iSCSI_GetQoS(HBA_NAME name, RM_PORT_QOS* qos);
/* Always RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER. Null: qos must not be null. */
RM_API RM_STATUS CRM_iSCSI_SetQoS(HBA_NAME name, const RM_PORT_QOS* qos);

/* The raw VPD of a NIC or iSCSI function. `length` is the room going in, from 1,024 to 1,536 bytes, which are cleared,
 * and the number read coming out. Null: buffer and length must not be null. Short: 7, length left as it was. */
RM_API RM_STATUS CRM_NIC_iSCSI_GetVPD(HBA_NAME name, uint8_t* buffer, uint32_t* length);

/* Marks a session for booting. Targets cannot be looked up here, so it ends with RM_STATUS_ERROR_NOT_SUPPORTED.
 * Null: target and session must not be null. */
RM_API RM_STATUS LRM_iSCSI_SetBootSession(HBA_NAME name, const void* target, const void* session, uint32_t boot);
RM_API RM_STATUS CRM_iSCSI_SetBootSession(HBA_NAME name, const void* target, const void* session, uint32_t boot);

/* The lowest ISID qualifier that none of the sessions found with the target uses; RM_STATUS_ERROR when all are taken.
 * Null: target and qualifier must not be null. */
RM_API RM_STATUS iSCSI_generateISIDQualifier(const void* target, uint32_t* qualifier);
/* Lists the function's send-target portals into `tags`, which has room for MAL_MAX_INSTANCES, and gives the index of
 * this one; RM_STATUS_ERROR when it is not among them. Null: portal, tags and index must not be null. */
RM_API RM_STATUS iSCSI_getSendTargetPortalTag(MAL_TAG function, const RM_ISCSI_PORTAL* portal, MAL_TAG* tags,
                                              uint32_t* index);
/* 1 when two of the sessions share a TSIH other than 0, else 0, or the status of a failed read.
 * Null: sessions must not be null. */
RM_API uint32_t FindDuplicateTSIH(const MAL_TAG* sessions, uint32_t count);

/* RM_STATUS_ERROR unless the first 223 characters are letters, digits, '.', ':' and '-'. Null: name gives 186. */
RM_API RM_STATUS iSCSI_validate_InitName(const char* name);
/* The number in a SCSI LUN of 16 hexadecimal digits, its first byte last; 0 for any other text.
 * Null: text may be null, read as empty. */
RM_API int32_t iSCSI_LunStrToLunNum(const char* text);
/* Fills in the id, and the three portals of an IPv6 connection. Null: to and from may be null, and then nothing is
 * filled in. */
RM_API void iSCSI_CopyFromMal_Connection(RM_ISCSI_CONNECTION* to, const MAL_CONNECTION_PROPERTIES* from);
