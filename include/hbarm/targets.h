/* The targets and LUNs that a port sees, and SCSI queries to them. Every buffer and list is the caller's. A 64-bit LUN
 * holds the eight bytes of the FCP LUN as they travel. */
#pragma once

#include <hbarm/attribute_list.h>
#include <hbarm/status.h>
#include <hbarm/types.h>

/* The count holds the capacity and receives the number of entries; with RM_STATUS_ERROR_MORE_DATA, the number needed.
 * Null: mapping gives 186. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_GetFcpTargetMapping(HBA_NAME wwpn, HBA_FCPTARGETMAPPING* mapping);

/* The least that each query takes; less gives RM_STATUS_ERROR_BUFFER_SIZE. */
#define RM_SCSI_INQUIRY_SIZE 252u
#define RM_SCSI_CAPACITY_SIZE 16u
#define RM_SCSI_REPORT_LUNS_MIN_SIZE 4u
#define RM_SCSI_SENSE_MIN_SIZE 18u

/* A target's refusal is RM_STATUS_ERROR_SCSI_CHECK_CONDITION, with its sense data in `sense`. */

/* Standard INQUIRY data. Null: data and sense give 186. Short: 191. */
RM_API RM_STATUS LRM_ScsiInquiry(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, void* data, uint32_t dataSize,
                                 void* sense, uint32_t senseSize);

/* Big-endian: the last block's address (4 bytes), the block length (4), and, when the first is 0xFFFFFFFF, the last
 * block's address in full (8). Null: data and sense give 186. Short: 191. */
RM_API RM_STATUS LRM_ScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, void* data, uint32_t dataSize,
                                      void* sense, uint32_t senseSize);

/* A buffer that is too small for the whole list receives only its first four bytes, the length of what follows the
 * 8-byte header, and the call still succeeds.
 * Null: data and sense give 186. Short: 191 below 4 bytes, else 0 with only the first four bytes written. */
RM_API RM_STATUS LRM_ScsiReportLUNs(HBA_NAME wwpn, HBA_NAME target, void* data, uint32_t dataSize, void* sense,
                                    uint32_t senseSize);

/* The same on behalf of a virtual port. The data is the target's own: the capacity has its first 8 bytes only.
 * Null: data and sense give 186. Short for LRM_VpScsiInquiry: 191. Short for LRM_VpScsiReadCapacity: 191. Short for
 * LRM_VpScsiReportLUNs: 191 below 4 bytes, else 0 with only the first four bytes written. */
RM_API RM_STATUS LRM_VpScsiInquiry(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, uint64_t lun, void* data,
                                   uint32_t dataSize, void* sense, uint32_t senseSize);
RM_API RM_STATUS LRM_VpScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, uint64_t lun, void* data,
                                        uint32_t dataSize, void* sense, uint32_t senseSize);
RM_API RM_STATUS LRM_VpScsiReportLUNs(HBA_NAME wwpn, HBA_NAME target, HBA_NAME virtualPort, void* data,
                                      uint32_t dataSize, void* sense, uint32_t senseSize);

/* The RM_ATTR_LUN records that can be had. `size` holds the list's capacity in bytes and receives its length.
 * RM_STATUS_ERROR when they do not fit; nothing is written when the capacity has no room for the count.
 * Null: list and size must not be null. Short: 1, size left as it was. */
RM_API RM_STATUS LRM_GetLunAttributes(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, RM_ATTR_LIST* list, uint32_t* size);

/* LUN masking is the host's business here: these give RM_STATUS_ERROR_NOT_SUPPORTED. Null: list must not be null. */
RM_API RM_STATUS LRM_GetLunList(HBA_NAME wwpn, HBA_NAME target, uint32_t count, void* list);
RM_API RM_STATUS LRM_SetLunMask(HBA_NAME wwpn, HBA_NAME target, uint32_t firstLunWord, uint32_t secondLunWord,
                                uint32_t firstMaskWord, uint32_t secondMaskWord);
RM_API RM_STATUS LRM_GetLunUnMaskByHba(HBA_NAME wwpn, uint32_t count, void* list);
RM_API RM_STATUS LRM_GetLunUnMaskByTarget(HBA_NAME wwpn, HBA_NAME target, uint32_t count, void* list);
RM_API RM_STATUS LRM_RescanLuns(HBA_NAME wwpn, HBA_NAME target);
