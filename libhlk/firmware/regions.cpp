#include "firmware/regions.h"

#include "base/status_map.h"
#include "driver_info.h"
#include "firmware/mailbox_image.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr size_t kBufferSize = 4096;

struct RegionSize {
  uint32_t region;
  uint32_t bytes;
};
constexpr RegionSize kRegionSizes[] = {{0, 60},   {4, 120},   {5, 200},   {6, 200},  {7, 200},    {8, 60},
                                       {9, 256},  {10, 256},  {14, 1000}, {17, 100}, {19, 2028},  {21, 200},
                                       {22, 512}, {23, 1024}, {30, 12},   {32, 8},   {160, 4096}, {162, 4096}};

constexpr StatusMap kAbsentRegions{{HLK_MBX_STATUS_REGION_NOT_INITIALIZED, HLK_REGION_NOT_INITIALIZED},
                                   {HLK_MBX_STATUS_REGION_EMPTY, HLK_REGION_EMPTY},
                                   {HLK_MBX_STATUS_REGION_INVALID, HLK_REGION_INVALID}};

struct DumpRequest {
  uint32_t type;
  uint32_t region;
  uint32_t argument;
};

uint32_t refusedDump(uint32_t type, uint32_t mailboxStatus) {
  const uint32_t result = kAbsentRegions(mailboxStatus);
  if (result != mailboxStatus) return result;
  // A caller knows a missing transceiver by its short page.
  return type == HLK_DUMP_TRANSCEIVER ? HLK_OK : HLK_ERROR;
}

/// An unlisted status is passed on, unless it would read as one of the results for an absent region: the caller would
/// then write its default over a good one.
uint32_t refusedDumpMailbox(uint32_t mailboxStatus) {
  return isAbsent(mailboxStatus) ? HLK_ERROR : kAbsentRegions(mailboxStatus);
}

enum class Command : uint8_t { DumpMemory = 0x17, UpdateConfig = 0x1B };

constexpr size_t kCountAt = 16;
constexpr uint32_t kWordsPerRead = 128;

/// `place` is the offset of a read or the length of a write, `count` the words of a read or the bytes of a write.
MailboxImage regionMailbox(Command command, uint32_t region, uint32_t place, uint32_t count) {
  constexpr size_t kFormAt = 4;
  constexpr size_t kRegionAt = 8;
  constexpr uint8_t kRegionDataInExtension = 0x32;

  MailboxImage mailbox{};
  ByteWriter out(mailbox);
  out.at(kMailboxCommandAt).write(command);
  out.at(kFormAt).u8(kRegionDataInExtension);
  out.at(kRegionAt).le16(static_cast<uint16_t>(region)).le16(static_cast<uint16_t>(place));
  out.at(kCountAt).le32(count);
  return mailbox;
}

uint32_t sendRegionMailbox(uint32_t board, MailboxImage& mailbox, void* data, uint32_t wordsIn, uint32_t wordsOut) {
  constexpr uint32_t kDelayMs = 100;
  return HLK_IssueMboxWithRetryEx(board, mailbox.data(), data, HLK_REGION_EXTENSION, wordsIn, wordsOut, 1, kDelayMs);
}

}  // namespace

uint32_t valid_region(uint32_t region) {
  for (const RegionSize& row : kRegionSizes) {
    if (row.region == region) return row.bytes;
  }
  trace(LogBit::Errors, "ERROR: Invalid region %d\n", region);
  return 0;
}

uint32_t LEG_IssueDumpMBox(uint32_t board, MutableBytes buffer, uint32_t region, uint32_t& length) {
  const MutableBytes whole = buffer.first(std::min<size_t>(valid_region(region), buffer.size()));
  length = 0;
  while (length < whole.size()) {
    MailboxImage mailbox = regionMailbox(Command::DumpMemory, region, length, kWordsPerRead);
    std::array<uint8_t, kWordsPerRead * 4> piece{};
    if (const uint32_t result = sendRegionMailbox(board, mailbox, piece.data(), 0, kWordsPerRead); result != HLK_OK) {
      std::ranges::fill(whole, 0);
      length = 0;
      const uint16_t status = mailboxStatus(mailbox.data());
      return status != 0 ? refusedDumpMailbox(status) : result;
    }
    const size_t returned = std::min<size_t>(ByteReader(mailbox, kCountAt).le32(), piece.size());
    if (returned == 0) break;
    length += static_cast<uint32_t>(copyBytes(whole.subspan(length), Bytes(piece).first(returned)));
  }
  return HLK_OK;
}

uint32_t readRegion(uint32_t board, RegionPath path, uint32_t region, MutableBytes buffer, uint32_t& length) {
  if (path == RegionPath::Mailboxes) return LEG_IssueDumpMBox(board, buffer, region, length);
  length = static_cast<uint32_t>(buffer.size());
  return HLK_IssueDumpMBox(board, HLK_DUMP_REGION, 0, region, 0, buffer.data(), &length);
}

uint32_t updateRegion(uint32_t board, uint32_t region, Bytes data) {
  uint32_t status = 0;
  const uint32_t result = HLK_IssueUpdateCfgMBox(board, HLK_UPDATE_REGION, region, data.data(),
                                                 static_cast<uint32_t>(data.size()), &status);
  return result != HLK_OK ? result : status;
}

uint32_t updateRegionByMailbox(uint32_t board, uint32_t region, Bytes data) {
  const auto length = static_cast<uint32_t>(data.size());
  MailboxImage mailbox = regionMailbox(Command::UpdateConfig, region, length, length);
  // No words are wanted back, so the data is only read.
  return sendRegionMailbox(board, mailbox, const_cast<uint8_t*>(data.data()), length / 4, 0);
}

}  // namespace hlk

using namespace hlk;

uint32_t HLK_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t argument, uint32_t region, uint32_t offset,
                           void* buffer, uint32_t* length) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  if (type < HLK_DUMP_MEMORY || type > HLK_DUMP_LAST_TYPE) return HLK_NOT_SUPPORTED;
  if (*length == 0) return HLK_MORE_DATA;
  if (buffer == nullptr) return HLK_REGION_NULL_BUFFER;
  const uint32_t size = valid_region(region);
  if (size == 0) return HLK_REGION_UNLISTED;

  DumpRequest request{type, region, argument};
  std::array<uint8_t, kBufferSize> reply{};
  uint32_t mailboxStatus = 0;
  DriverCall call(board, TMFC_MGMT_HBA_ISSUE_DMP_MBX);
  call.header.offset = offset;
  call.header.length = size;
  const bool delivered = call.invoke(request, reply, mailboxStatus);
  if (mailboxStatus != 0) {
    *length = 0;
    return refusedDump(type, mailboxStatus);
  }

  const Bytes dumped = Bytes(reply).first(std::min<size_t>(call.header.replyLength, reply.size()));
  *length = static_cast<uint32_t>(copyBytes(mutableBytesAt(buffer, *length), ByteReader(dumped, offset).rest()));
  return delivered ? HLK_OK : HLK_ERROR;
}

uint32_t HLK_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data, uint32_t length,
                                uint32_t* mailboxStatus) {
  if (static_cast<uint8_t>(type) != HLK_UPDATE_REGION) return HLK_NOT_SUPPORTED;
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  const uint32_t size = valid_region(region);
  if (size == 0) return HLK_REGION_UNLISTED;
  if (length > size) return HLK_MORE_DATA;
  Buffer padded(kBufferSize);
  if (!padded) return HLK_NO_MEMORY;

  copyBytes(padded, bytesAt(data, length));
  uint32_t status = 0;
  DriverCall call(board, TMFC_MGMT_HBA_ISSUE_UPD_MBX);
  call.header.length = size;
  call.header.value = region;
  if (!call.invoke(padded, status)) return HLK_ERROR;
  *mailboxStatus = status;
  return HLK_OK;
}
