/* SCSI commands to a target that is named by its port name. Each length holds the size of its buffer and receives the
 * number of bytes returned. HLK_OK says that the target answered: it refused if sense data came back. HLK_MORE_DATA
 * when the data buffer is short, HLK_ERROR on any other failure. A 64-bit LUN holds the eight bytes of the FCP LUN as
 * they travel. The ByWWN calls do not use `localPort`. */
#pragma once

#include <hlk/export.h>
#include <hlk/snia.h>
#include <hlk/status.h>

#define HLK_MAX_SCSI_DATA 262144u
#define HLK_MAX_SENSE_BYTES 128u
#define HLK_MAX_FCP_RESPONSE 160u

#define HLK_FCP_WRITE_DATA 1u
#define HLK_FCP_READ_DATA 2u

/* The FCP_CMND information unit. */
typedef struct HLK_FCP_CMND {
  uint8_t lun[8];
  uint8_t reserved[3];
  uint8_t direction;
  uint8_t cdb[16];
  uint8_t dataLength[4]; /* big-endian */
} HLK_FCP_CMND;
static_assert(sizeof(HLK_FCP_CMND) == 32, "HLK_FCP_CMND");

/* Any command; `response` receives the FCP_RSP information unit. `flags` is not used. SendFcpCmd is the older name of
 * HLK_SendFcpCmd. Null: localPort, target, command, data, dataLength, response and responseLength must not be null. */
HLK_API uint32_t SendFcpCmdByWWN(uint32_t board, const HBA_WWN* localPort, const HBA_WWN* target,
                                 const HLK_FCP_CMND* command, uint32_t flags, void* data, uint32_t* dataLength,
                                 void* response, uint32_t* responseLength, uint32_t tag);
HLK_API uint32_t SendFcpCmdEx(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags,
                              void* data, uint32_t* dataLength, void* response, uint32_t* responseLength, uint32_t tag);
HLK_API uint32_t HLK_SendFcpCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags,
                                void* data, uint32_t* dataLength, void* response, uint32_t* responseLength);
HLK_API uint32_t SendFcpCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags,
                            void* data, uint32_t* dataLength, void* response, uint32_t* responseLength);

/* Any command, with the sense data alone. `commandLength` is not used.
 * Null: localPort, target, command, data, dataLength, sense and senseLength must not be null. */
HLK_API uint32_t SendScsiCmdByWWN(uint32_t board, const HBA_WWN* localPort, const HBA_WWN* target,
                                  const HLK_FCP_CMND* command, uint32_t commandLength, void* data, uint32_t* dataLength,
                                  void* sense, uint32_t* senseLength);
HLK_API uint32_t SendScsiCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t commandLength,
                             void* data, uint32_t* dataLength, void* sense, uint32_t* senseLength);

/* READ (10) and WRITE (10) of `length` / 512 blocks.
 * Null: target, data, length, sense and senseLength must not be null. */
HLK_API uint32_t SendScsiRead(uint32_t board, const HBA_WWN* target, uint64_t lun, uint32_t block, void* data,
                              uint32_t* length, void* sense, uint32_t* senseLength);
HLK_API uint32_t SendScsiWrite(uint32_t board, const HBA_WWN* target, uint64_t lun, uint32_t block, void* data,
                               uint32_t* length, void* sense, uint32_t* senseLength);

/* Null: target, data, length, sense, senseLength and localPort must not be null. */
HLK_API uint32_t SendReportLUNs(uint32_t board, const HBA_WWN* target, void* data, uint32_t* length, void* sense,
                                uint32_t* senseLength);
HLK_API uint32_t HLK_SendReportLUNsByWWN(uint32_t board, const HBA_WWN* localPort, const HBA_WWN* target, void* data,
                                         uint32_t* length, void* sense, uint32_t* senseLength);

/* READ CAPACITY (10). The second form takes the LUN as a plain number.
 * Null: target, data, length, sense, senseLength and localPort must not be null. */
HLK_API uint32_t SendReadCapacity(uint32_t board, const HBA_WWN* target, uint64_t lun, void* data, uint32_t* length,
                                  void* sense, uint32_t* senseLength);
HLK_API uint32_t HLK_SendReadCapacityByWWN(uint32_t board, const HBA_WWN* localPort, const HBA_WWN* target,
                                           uint32_t lunNumber, void* data, uint32_t* length, void* sense,
                                           uint32_t* senseLength);

/* INQUIRY asks for as many bytes as the low byte of `length` says.
 * Null: target, data, length, sense, senseLength and localPort must not be null. */
HLK_API uint32_t SendScsiInquiry(uint32_t board, const HBA_WWN* target, uint64_t lun, uint8_t evpd, uint8_t page,
                                 void* data, uint32_t* length, void* sense, uint32_t* senseLength);
HLK_API uint32_t HLK_SendScsiInquiryByWWN(uint32_t board, const HBA_WWN* localPort, const HBA_WWN* target, uint64_t lun,
                                          uint8_t evpd, uint8_t page, void* data, uint32_t* length, void* sense,
                                          uint32_t* senseLength);
