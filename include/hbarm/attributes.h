/* Everything that is known about the host, an adapter or a port, as attribute lists.
 *
 * `list` is the caller's buffer and `size` its size going in; a list is at most 65,535 bytes, so a larger size counts
 * as 65,535. On success `size` becomes the bytes used and the list gets its count. A failure leaves both words as they
 * were. 4,096 bytes hold any list. */
#pragma once

#include <hbarm/attribute_tags.h>

/* RM_STATUS_ERROR_BUFFER_SIZE when the list does not fit, RM_STATUS_ERROR_WWN_NOT_FOUND for an unknown port,
 * RM_STATUS_ERROR_OVERHEATED when the adapter has stopped.
 * Null: list and size must not be null. Short: 191, size left as it was. */
RM_API RM_STATUS LRM_GetHBAAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size);
/* A short summary of adapter and port. As above, but with RM_STATUS_ERROR_OVERHEATED the list is complete.
 * Null: list and size must not be null. Short: 191, size left as it was. */
RM_API RM_STATUS LRM_GetDiscoveryAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size);
RM_API RM_STATUS LRM_GetPortStatistics(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size);

/* These two report every failure as RM_STATUS_ERROR. The server list does not look at the name.
 * Null: list and size must not be null. */
RM_API RM_STATUS LRM_GetPortAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size);
RM_API RM_STATUS LRM_GetServerAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size);

/* Values of RM_ATTR_PORT_STATE beside the HBA API's, for a port that is set to keep its link down. */
#define RM_PORT_STATE_DISABLE_PENDING_UP 20u
#define RM_PORT_STATE_DISABLE_PENDING_DOWN 21u
#define RM_PORT_STATE_DISABLED 22u

/* A list of RM_ATTR_PORT_STATE and, for a converged function, RM_ATTR_PHYSICAL_PORT_STATE. The count is always set,
 * except that a capacity without room for it gives RM_STATUS_ERROR_BUFFER_SIZE and nothing is written.
 * Null: list must not be null. Short: 191, count written back. */
RM_API RM_STATUS LRM_GetPortState(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t capacity);

/* Writes RM_ATTR_FORCED_LINK_SPEED (a text such as "16" or "auto"), or a u32: RM_ATTR_FEC_STATE, RM_ATTR_SRIOV_STATE,
 * RM_ATTR_VEPA_STATE, RM_ATTR_PFC_THROTTLE, RM_ATTR_VNTAG_STATE or RM_ATTR_ISCSI_BOOT_STATE. RM_STATUS_ERROR_ARG for
 * any other tag, or a wrong length. Null: value gives 4. */
RM_API RM_STATUS LRM_SetAdapterAttribute(HBA_NAME wwpn, uint32_t tag, const void* value, uint32_t length);

/* The value of the list's first record with the tag's low 16 bits; it need not be aligned. Null when there is none,
 * and then `status`, which may be null, becomes RM_STATUS_ERROR_ARG.
 * Null: list and length give a null answer with status 4; status may be null. */
RM_API const void* RM_GetAttributeValue(const void* list, int32_t tag, uint16_t* length, RM_STATUS* status);
RM_API const void* CRM_GetAttributeValue(const void* list, int32_t tag, uint16_t* length, RM_STATUS* status);

/* The second-generation lists of a Fibre Channel port, with the RM_ATTR2_ and RM_STAT2_ tags. `records` lies behind
 * the list's count word, which `capacity` and `used` include; `count` and `used` describe what was written.
 * Null: records gives 191; wwpn, count and used must not be null. */
RM_API RM_STATUS buildHbaAttributes2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used,
                                     uint16_t capacity);
RM_API RM_STATUS buildPortAttributes2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used,
                                      uint16_t capacity);
/* A `detail` of 1 adds the counters from RM_STAT2_LINK_EVENTS on.
 * Null: records gives 191; wwpn, count and used must not be null. */
RM_API RM_STATUS buildPortStatistics2(const HBA_NAME* wwpn, void* records, uint32_t* count, uint16_t* used,
                                      uint16_t capacity, uint32_t detail);
