#include "api/targets/scsi_queries.h"

#include <hbarm/library.h>
#include <hlk/scsi.h>

#include <array>

#include "base/buffer.h"
#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

using SenseScratch = std::array<uint8_t, 255>;
using CapacityData = std::array<uint8_t, 32>;

constexpr size_t kShortCapacitySize = 8;

RM_STATUS checkBuffers(Bytes data, size_t leastData, Bytes sense) {
  if (data.data() == nullptr || sense.data() == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return data.size() < leastData || sense.size() < RM_SCSI_SENSE_MIN_SIZE ? RM_STATUS_ERROR_BUFFER_SIZE : RM_STATUS_OK;
}

RM_STATUS admit(const HBA_NAME& wwpn, Bytes data, size_t leastData, Bytes sense) {
  return IsTargetModeUsingWWN(wwpn) ? RM_STATUS_ERROR_TARGET_MODE : checkBuffers(data, leastData, sense);
}

/// `send` gets the port's handle and room for sense data, which reaches the caller after a check condition.
template <class Send>
RM_STATUS queryByHandle(const HBA_NAME& wwpn, MutableBytes sense, Send send) {
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  SenseScratch scratch{};
  const HBA_STATUS status = send(hba.get(), scratch);
  if (status != HBA_STATUS_SCSI_CHECK_CONDITION) return status;
  copyBytes(sense, scratch);
  return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
}

HLK_FCP_CMND readCapacity16(uint64_t lun) {
  constexpr uint8_t kServiceActionIn = 0x9E;
  constexpr uint8_t kReadCapacity = 0x10;
  constexpr size_t kAllocationLengthAt = 10;
  HLK_FCP_CMND command{.direction = HLK_FCP_READ_DATA, .cdb = {kServiceActionIn, kReadCapacity}};
  ByteWriter(command.lun).write(lun);
  ByteWriter(command.cdb, kAllocationLengthAt).be32(sizeof(CapacityData));
  ByteWriter(command.dataLength).be32(sizeof(CapacityData));
  return command;
}

/// The lengths of one command through the driver: offered on the way in, returned on the way out.
struct Lengths {
  Lengths(Bytes dataBuffer, Bytes senseBuffer)
      : data(static_cast<uint32_t>(dataBuffer.size())), sense(static_cast<uint32_t>(senseBuffer.size())) {}

  /// The driver calls a check condition a success with sense data.
  RM_STATUS judge(uint32_t result, const StatusMap& failures) const {
    if (result != HLK_OK) return failures(result);
    return sense != 0 ? RM_STATUS_ERROR_SCSI_CHECK_CONDITION : RM_STATUS_OK;
  }

  uint32_t data;
  uint32_t sense;
};

// Results that the driver interface has on other platforms.
constexpr uint32_t kListTooLong = 3;
constexpr uint32_t kDataUnderrun = 18;

}  // namespace

RM_STATUS GetScsiInquiry(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes data, MutableBytes sense) {
  if (const RM_STATUS status = admit(wwpn, data, RM_SCSI_INQUIRY_SIZE, sense); status != RM_STATUS_OK) return status;

  std::array<uint8_t, RM_SCSI_INQUIRY_SIZE> reply{};
  const RM_STATUS status = queryByHandle(wwpn, sense, [&](HBA_HANDLE handle, SenseScratch& scratch) {
    return HBA_SendScsiInquiry(handle, target, static_cast<HBA_UINT64>(lun), 0, 0, reply.data(), reply.size(),
                               scratch.data(), scratch.size());
  });
  if (status == RM_STATUS_OK) copyBytes(data, reply);
  return status;
}

RM_STATUS GetScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes record, MutableBytes sense) {
  if (const RM_STATUS status = admit(wwpn, record, RM_SCSI_CAPACITY_SIZE, sense); status != RM_STATUS_OK) return status;

  CapacityData reply{};
  const RM_STATUS status = queryByHandle(wwpn, sense, [&](HBA_HANDLE handle, SenseScratch& scratch) {
    return HBA_SendReadCapacity(handle, target, static_cast<HBA_UINT64>(lun), reply.data(), reply.size(),
                                scratch.data(), scratch.size());
  });
  if (status != RM_STATUS_OK) return status;

  ByteWriter(record).put(Bytes(reply).first(kShortCapacitySize)).be64(0);
  // Should the longer command fail, the block length is still worth having.
  if (ByteReader(reply).be32() == kCapacityOverflow) GetExtScsiReadCapacity(wwpn, target, lun, record, sense);
  return RM_STATUS_OK;
}

RM_STATUS reportLuns(HBA_NAME wwpn, HBA_NAME target, MutableBytes data, MutableBytes sense) {
  constexpr uint32_t kLongestList = 16384;
  constexpr uint64_t kHeaderSize = 8;
  if (const RM_STATUS status = admit(wwpn, data, RM_SCSI_REPORT_LUNS_MIN_SIZE, sense); status != RM_STATUS_OK) {
    return status;
  }
  Buffer reply(kLongestList);
  if (!reply) {
    rm_printf("\nLRM_ScsiReportLUNs: Malloc error");
    return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  }

  const RM_STATUS status = queryByHandle(wwpn, sense, [&](HBA_HANDLE handle, SenseScratch& scratch) {
    return HBA_SendReportLUNs(handle, target, reply.data(), kLongestList, scratch.data(), scratch.size());
  });
  if (status != RM_STATUS_OK) return status;

  const uint32_t listLength = ByteReader(reply).read<uint32_t>();
  const uint64_t total = kHeaderSize + (gHostEndian == 1 ? listLength : swap32(listLength));
  if (total > kLongestList) return RM_STATUS_ERROR;
  copyBytes(data, reply.bytes().first(data.size() < total ? sizeof listLength : total));
  return RM_STATUS_OK;
}

RM_STATUS GetExtScsiReadCapacity(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, MutableBytes record,
                                 MutableBytes sense) {
  constexpr size_t kStatusAt = 11;
  constexpr size_t kSenseLengthAt = 16;
  constexpr size_t kSenseAt = 32;
  constexpr uint8_t kGood = 0;
  constexpr uint8_t kCheckCondition = 2;

  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_ILLEGAL_WWN;
  traceLine(LogBit::Errors, "GetScsiReadCapacity: in GetExtScsiReadCapacity for large LUN");
  if (const RM_STATUS status = checkBuffers(record, RM_SCSI_CAPACITY_SIZE, sense); status != RM_STATUS_OK)
    return status;
  std::ranges::fill(sense, 0);

  const HLK_FCP_CMND command = readCapacity16(lun);
  CapacityData data{};
  std::array<uint8_t, HLK_MAX_FCP_RESPONSE> response{};
  Lengths lengths(data, response);
  const uint32_t result =
      SendFcpCmd(*board, &target, &command, 0, data.data(), &lengths.data, response.data(), &lengths.sense);
  if (result != HLK_OK) {
    trace(LogBit::Errors, "SendFcpCmd failed (%d)", result);
    return RM_STATUS_ERROR;
  }

  if (response[kStatusAt] == kCheckCondition) {
    const size_t senseLength = std::min<size_t>(ByteReader(response, kSenseLengthAt).le32(), sense.size());
    copyBytes(sense.first(senseLength), Bytes(response).subspan(kSenseAt));
    return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
  }
  if (response[kStatusAt] != kGood) {
    trace(LogBit::Errors, "error status %d", response[kStatusAt]);
    return RM_STATUS_ERROR;
  }
  ByteReader in(Bytes(data).first(lengths.data));
  const uint64_t lastBlock = in.be64();
  const uint32_t blockLength = in.be32();
  if (!in.ok()) return RM_STATUS_ERROR;
  ByteWriter(record).be32(kCapacityOverflow).be32(blockLength).be64(lastBlock);
  return RM_STATUS_OK;
}

RM_STATUS GetVpScsiInquiry(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint64_t lun, MutableBytes data,
                           MutableBytes sense) {
  constexpr StatusMap kFailures{{{kDataUnderrun, RM_STATUS_OK}}, /*otherwise=*/RM_STATUS_ERROR};
  if (const RM_STATUS status = admit(wwpn, data, RM_SCSI_INQUIRY_SIZE, sense); status != RM_STATUS_OK) return status;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;

  // Only the low byte of the length reaches the target.
  Lengths lengths(data.first(std::min<size_t>(data.size(), UINT8_MAX)), sense);
  const uint32_t result = HLK_SendScsiInquiryByWWN(*board, &initiator, &target, lun, 0, 0, data.data(), &lengths.data,
                                                   sense.data(), &lengths.sense);
  return lengths.judge(result, kFailures);
}

RM_STATUS GetVpScsiReadCapacity(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint64_t lun, MutableBytes data,
                                MutableBytes sense) {
  constexpr uint16_t kLunNumberBits = 0x3FFF;
  if (const RM_STATUS status = admit(wwpn, data, RM_SCSI_CAPACITY_SIZE, sense); status != RM_STATUS_OK) return status;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;

  // The first command of a new initiator draws a unit attention.
  const uint32_t number = ByteReader(bytesOf(lun)).be16() & kLunNumberBits;
  for (int attempt = 0; attempt < 2; ++attempt) {
    Lengths lengths(data, sense);
    const uint32_t result = HLK_SendReadCapacityByWWN(*board, &initiator, &target, number, data.data(), &lengths.data,
                                                      sense.data(), &lengths.sense);
    if (result != HLK_OK) return result;
    if (lengths.sense == 0) return lengths.data < kShortCapacitySize ? RM_STATUS_ERROR : RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_SCSI_CHECK_CONDITION;
}

RM_STATUS GetVpScsiReportLUNs(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, MutableBytes data,
                              MutableBytes sense) {
  constexpr StatusMap kFailures{{{kDataUnderrun, RM_STATUS_OK}, {kListTooLong, RM_STATUS_ERROR_BUFFER_SIZE}},
                                /*otherwise=*/RM_STATUS_ERROR};
  if (const RM_STATUS status = admit(wwpn, data, RM_SCSI_REPORT_LUNS_MIN_SIZE, sense); status != RM_STATUS_OK) {
    return status;
  }
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;

  Lengths lengths(data, sense);
  const uint32_t result =
      HLK_SendReportLUNsByWWN(*board, &initiator, &target, data.data(), &lengths.data, sense.data(), &lengths.sense);
  return lengths.judge(result, kFailures);
}

}  // namespace hbarm
