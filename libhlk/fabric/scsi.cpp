#include <hlk/scsi.h>

#include <utility>

#include "fabric/lists.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr HBA_WWN kNoLocalPort{};
constexpr uint32_t kCommandSize = sizeof(HLK_FCP_CMND);

struct FcpBlock {
  HBA_WWN target;
  HLK_FCP_CMND command;
  uint8_t response[HLK_MAX_FCP_RESPONSE];
};
static_assert(sizeof(FcpBlock) == 200);

/// The driver keeps the response's length inside the response.
constexpr size_t kResponseLengthAt = 16;

struct ScsiBlock {
  HBA_WWN target;
  HLK_FCP_CMND command;
  uint8_t sense[HLK_MAX_SENSE_BYTES];
  uint32_t senseLength;
};
static_assert(sizeof(ScsiBlock) == 172);

/// Sends the block with the caller's data, and hands back the data that returns when there is room for all of it.
template <class Block>
uint32_t exchange(DriverCall& call, Block& block, void* data, uint32_t& length) {
  if (length > HLK_MAX_SCSI_DATA) return HLK_ERROR;
  Buffer buffer(HLK_MAX_SCSI_DATA);
  if (!buffer) return HLK_ERROR;

  copyBytes(buffer, bytesAt(data, length));
  call.header.length = length;
  if (!call.invoke(block, buffer)) return HLK_ERROR;
  const uint32_t capacity = std::exchange(length, call.header.replyLength);
  if (length > capacity) return HLK_MORE_DATA;
  copyBytes(mutableBytesAt(data, length), buffer);
  return HLK_OK;
}

enum class Operation : uint8_t { Inquiry = 0x12, ReadCapacity = 0x25, Read = 0x28, Write = 0x2A, ReportLuns = 0xA0 };

HLK_FCP_CMND fcpCommand(Operation operation, uint64_t lun, uint32_t dataLength) {
  HLK_FCP_CMND command{};
  ByteWriter(command.lun).write(lun);
  command.direction = operation == Operation::Write ? HLK_FCP_WRITE_DATA : HLK_FCP_READ_DATA;
  command.cdb[0] = static_cast<uint8_t>(operation);
  ByteWriter(command.dataLength).be32(dataLength);
  return command;
}

HLK_FCP_CMND blockCommand(Operation operation, uint64_t lun, uint32_t block, uint32_t length) {
  constexpr size_t kAddressAt = 2;
  constexpr size_t kBlockCountAt = 7;
  constexpr uint32_t kBlockSize = 512;
  HLK_FCP_CMND command = fcpCommand(operation, lun, length);
  ByteWriter(command.cdb, kAddressAt).be32(block).at(kBlockCountAt).be16(static_cast<uint16_t>(length / kBlockSize));
  return command;
}

HLK_FCP_CMND reportLunsCommand(uint32_t length) {
  constexpr size_t kAllocationLengthAt = 6;
  HLK_FCP_CMND command = fcpCommand(Operation::ReportLuns, 0, length);
  ByteWriter(command.cdb, kAllocationLengthAt).be32(length);
  return command;
}

HLK_FCP_CMND inquiryCommand(uint64_t lun, uint8_t evpd, uint8_t page, uint32_t length) {
  HLK_FCP_CMND command = fcpCommand(Operation::Inquiry, lun, length);
  ByteWriter(command.cdb, 1).u8(evpd).u8(evpd != 0 ? page : 0).skip(1).u8(static_cast<uint8_t>(length));
  return command;
}

/// The low half of the number is the first addressing level, the high half the second.
uint64_t fcpLunOf(uint32_t number) {
  uint64_t lun = 0;
  ByteWriter(mutableBytesOf(lun)).be16(static_cast<uint16_t>(number)).be16(static_cast<uint16_t>(number >> 16));
  return lun;
}

uint32_t send(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND& command, void* data, uint32_t* length,
              void* sense, uint32_t* senseLength) {
  return SendScsiCmd(board, target, &command, kCommandSize, data, length, sense, senseLength);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t SendFcpCmdByWWN(uint32_t board, const HBA_WWN* /*localPort*/, const HBA_WWN* target,
                         const HLK_FCP_CMND* command, uint32_t /*flags*/, void* data, uint32_t* dataLength,
                         void* response, uint32_t* responseLength, uint32_t tag) {
  FcpBlock block{*target, *command};
  ByteWriter(block.response, kResponseLengthAt).le32(*responseLength);
  DriverCall call(board, TMFC_MGMT_HBA_SEND_FCP);
  call.header.option = tag;
  const uint32_t status = exchange(call, block, data, *dataLength);
  if (call.driverStatus() == kDriverOutOfRange) {
    *dataLength = call.header.replyLength;
    return HLK_MORE_DATA;
  }

  const uint32_t returned = ByteReader(block.response, kResponseLengthAt).le32();
  if (status == HLK_MORE_DATA) *responseLength = returned;
  if (status == HLK_OK) *responseLength = deliverClipped(block.response, returned, response, *responseLength);
  return status;
}

uint32_t SendFcpCmdEx(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags, void* data,
                      uint32_t* dataLength, void* response, uint32_t* responseLength, uint32_t tag) {
  return SendFcpCmdByWWN(board, &kNoLocalPort, target, command, flags, data, dataLength, response, responseLength, tag);
}

uint32_t HLK_SendFcpCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags, void* data,
                        uint32_t* dataLength, void* response, uint32_t* responseLength) {
  return SendFcpCmdEx(board, target, command, flags, data, dataLength, response, responseLength, 0);
}

uint32_t SendFcpCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t flags, void* data,
                    uint32_t* dataLength, void* response, uint32_t* responseLength) {
  return HLK_SendFcpCmd(board, target, command, flags, data, dataLength, response, responseLength);
}

uint32_t SendScsiCmdByWWN(uint32_t board, const HBA_WWN* /*localPort*/, const HBA_WWN* target,
                          const HLK_FCP_CMND* command, uint32_t /*commandLength*/, void* data, uint32_t* dataLength,
                          void* sense, uint32_t* senseLength) {
  ScsiBlock block{*target, *command};
  DriverCall call(board, TMFC_MGMT_HBA_SEND_SCSI);
  const uint32_t status = exchange(call, block, data, *dataLength);
  if (status == HLK_OK) *senseLength = deliverClipped(block.sense, block.senseLength, sense, *senseLength);
  return status;
}

uint32_t SendScsiCmd(uint32_t board, const HBA_WWN* target, const HLK_FCP_CMND* command, uint32_t commandLength,
                     void* data, uint32_t* dataLength, void* sense, uint32_t* senseLength) {
  return SendScsiCmdByWWN(board, &kNoLocalPort, target, command, commandLength, data, dataLength, sense, senseLength);
}

uint32_t SendScsiRead(uint32_t board, const HBA_WWN* target, uint64_t lun, uint32_t block, void* data, uint32_t* length,
                      void* sense, uint32_t* senseLength) {
  return send(board, target, blockCommand(Operation::Read, lun, block, *length), data, length, sense, senseLength);
}

uint32_t SendScsiWrite(uint32_t board, const HBA_WWN* target, uint64_t lun, uint32_t block, void* data,
                       uint32_t* length, void* sense, uint32_t* senseLength) {
  return send(board, target, blockCommand(Operation::Write, lun, block, *length), data, length, sense, senseLength);
}

uint32_t SendReportLUNs(uint32_t board, const HBA_WWN* target, void* data, uint32_t* length, void* sense,
                        uint32_t* senseLength) {
  return send(board, target, reportLunsCommand(*length), data, length, sense, senseLength);
}

uint32_t SendReadCapacity(uint32_t board, const HBA_WWN* target, uint64_t lun, void* data, uint32_t* length,
                          void* sense, uint32_t* senseLength) {
  return send(board, target, fcpCommand(Operation::ReadCapacity, lun, *length), data, length, sense, senseLength);
}

uint32_t SendScsiInquiry(uint32_t board, const HBA_WWN* target, uint64_t lun, uint8_t evpd, uint8_t page, void* data,
                         uint32_t* length, void* sense, uint32_t* senseLength) {
  return send(board, target, inquiryCommand(lun, evpd, page, *length), data, length, sense, senseLength);
}

// The driver always sends from the board's own port.

uint32_t HLK_SendReportLUNsByWWN(uint32_t board, const HBA_WWN* /*localPort*/, const HBA_WWN* target, void* data,
                                 uint32_t* length, void* sense, uint32_t* senseLength) {
  return SendReportLUNs(board, target, data, length, sense, senseLength);
}

uint32_t HLK_SendReadCapacityByWWN(uint32_t board, const HBA_WWN* /*localPort*/, const HBA_WWN* target,
                                   uint32_t lunNumber, void* data, uint32_t* length, void* sense,
                                   uint32_t* senseLength) {
  return SendReadCapacity(board, target, fcpLunOf(lunNumber), data, length, sense, senseLength);
}

uint32_t HLK_SendScsiInquiryByWWN(uint32_t board, const HBA_WWN* /*localPort*/, const HBA_WWN* target, uint64_t lun,
                                  uint8_t evpd, uint8_t page, void* data, uint32_t* length, void* sense,
                                  uint32_t* senseLength) {
  return SendScsiInquiry(board, target, lun, evpd, page, data, length, sense, senseLength);
}
