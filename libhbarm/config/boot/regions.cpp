// Reading, writing and rebuilding configuration regions on every class of board.
#include "adapter/mailbox/regions.h"

#include <hbarm/config_regions.h>
#include <hlk/regions.h>

#include "adapter/mailbox/load_list.h"
#include "adapter/sli/commands.h"
#include "base/status_map.h"
#include "config/boot/board_class.h"
#include "config/boot/senders.h"
#include "platform/maker_ids.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

using namespace region_mailbox;

using Extension = std::array<uint8_t, RM_REGION_MAX_TRANSFER>;

constexpr uint16_t kMailboxStatusUnknownCommand = 0xE0;
constexpr uint32_t kResultRegionMissing = 0xFFFFFFF5;
constexpr uint32_t kTransceiverPageSize = 256;

constexpr StatusMap kDumpResults{{{HLK_OK, RM_STATUS_OK},
                                  {HLK_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED},
                                  {HLK_REGION_UNLISTED, RM_STATUS_ERROR_REGION_EMPTY},
                                  {HLK_REGION_EMPTY, RM_STATUS_ERROR_REGION_EMPTY},
                                  {HLK_REGION_INVALID, RM_STATUS_ERROR_REGION_EMPTY},
                                  {HLK_REGION_NOT_INITIALIZED, RM_STATUS_ERROR_REGION_NOT_INITIALIZED}},
                                 RM_STATUS_ERROR};

RM_STATUS dumpByMailbox(uint32_t board, uint32_t type, uint32_t region, MutableBytes out, uint32_t& length) {
  const auto words = static_cast<uint32_t>(out.size() / 4);
  RM_MAILBOX mailbox = regionRequest(MBX_DUMP_MEMORY, (type & 0x0F) | kFirstRequest | kDataInExtension, region);
  Extension extension{};
  const uint32_t hlkStatus = sendWithExtension(board, mailbox.setU32(kCountAt, words), extension.data(), words);
  if (hlkStatus == HLK_MBOX_FAILED && mailbox.mbxStatus() == kMailboxStatusUnknownCommand) {
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  if (const RM_STATUS status = statusOfRegionMailbox(hlkStatus, mailbox)) return status;
  length = std::min(mailbox.u32(kCountAt), static_cast<uint32_t>(out.size()));
  copyBytes(out.first(length), extension);
  return RM_STATUS_OK;
}

RM_STATUS readBootRegion(uint32_t board, uint32_t region, uint32_t size, void* image) {
  uint32_t length = size;
  const RM_STATUS status = BFS_ReadConfigRegion(board, region, size, &length, image);
  const bool readsAsZeros = status == RM_STATUS_ERROR_REGION_EMPTY && classOf(board) == BoardClass::BrevikOrFennix;
  if (!readsAsZeros) return status;
  // The boot records take an empty region for one of zeros; what the caller's buffer held before is no content.
  std::ranges::fill(mutableBytesAt(image, size), 0);
  return RM_STATUS_OK;
}

RM_STATUS writeBootRegion(uint32_t board, uint32_t region, uint32_t size, const void* image) {
  return classOf(board) == BoardClass::Older ? BFS_WriteConfigRegion(board, region, size, image)
                                             : BFS_WriteConfigRegionSLI4(board, region, size, image);
}

/// Where the first program starts tells the layout of the flash, and with it where the regions lie.
RM_STATUS findConfigurationArea(uint32_t board, uint32_t& address) {
  constexpr uint32_t kEntryWords = 6;
  constexpr size_t kStartAddressAt = kDataAt + offsetof(RM_LOAD_ENTRY, startAddress);
  constexpr uint32_t kFlashOffsetMask = 0xFFFFF;
  constexpr struct { uint32_t firstProgram, configurationArea; } kLayouts[] = {{0x20000, 0x70000}, {0x40004, 0x1E0000}};

  RM_MAILBOX reply;
  if (const uint32_t status = readAdapterMemory(board, kFlashListHead, 1, reply)) return status;
  if (const uint32_t status = readAdapterMemory(board, reply.u32(kDataAt), kEntryWords, reply)) return status;
  for (const auto& layout : kLayouts) {
    if (layout.firstProgram != (reply.u32(kStartAddressAt) & kFlashOffsetMask)) continue;
    address = layout.configurationArea;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_REGION_UPDATE;
}

uint32_t eraseSector(uint32_t board, uint32_t address) {
  constexpr uint32_t kLoadFlags = 0x2A;
  constexpr uint32_t kLoadLength = 4;
  RM_MAILBOX mailbox(MBX_LOAD_FLASH);
  // What is loaded is the zero word behind the parameters.
  mailbox.writer(kMailboxParameters).le32(maker::kAdapterLoadKey << 8 | kLoadFlags);
  mailbox.writer(kMailboxParameters + 4).le32(address).le32(kLoadLength).le32(kDataAt);
  return sendRegionMailbox(board, mailbox);
}

RM_MAILBOX updateRequest(uint8_t typeAndFlags, uint32_t region, uint32_t size) {
  return regionRequest(MBX_UPDATE_CFG, typeAndFlags | kFirstRequest, region)
      .setU16(kLengthAt, static_cast<uint16_t>(size))
      .setU32(kCountAt, size);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS BFS_GenericDumpV3(uint32_t board, uint32_t type, uint32_t region, uint32_t port, uint32_t maximum,
                            uint32_t* length, void* buffer) {
  *length = std::min(*length, maximum);
  const RM_STATUS status = kDumpResults(BFS_IssueDumpMBox(board, type, region, port, buffer, length));
  const bool shortPage = type == RM_DUMP_TYPE_TRANSCEIVER && *length < kTransceiverPageSize;
  return status == RM_STATUS_OK && shortPage ? RM_STATUS_ERROR_BAD_DATA : status;
}

RM_STATUS BFS_GenericDumpV2(uint32_t board, uint32_t type, uint32_t region, uint32_t maximum, uint32_t* length,
                            void* buffer) {
  if (classOf(board) == BoardClass::Older) {
    return dumpByMailbox(board, type, region, mutableBytesAt(buffer, std::min(maximum, RM_REGION_MAX_TRANSFER)),
                         *length);
  }
  const uint32_t port = CvnGetPortNumber(board);
  return BFS_GenericDumpV3(board, type, region, port != kUnknownPhysicalPort ? port : 0, maximum, length, buffer);
}

RM_STATUS BFS_ReadConfigRegion(uint32_t board, uint32_t region, uint32_t maximum, uint32_t* length, void* buffer) {
  return BFS_GenericDumpV2(board, RM_DUMP_TYPE_REGION, region, maximum, length, buffer);
}

RM_STATUS BFS_WriteConfigRegionV2(uint32_t board, uint32_t region, uint32_t size, const void* data) {
  Extension extension{};
  if (!ByteWriter(extension).put(bytesAt(data, size)).ok()) return RM_STATUS_ERROR;
  RM_MAILBOX mailbox = updateRequest(kWrite | kDataInExtension, region, size);
  const uint32_t hlkStatus = sendWithExtension(board, mailbox, extension.data(), size / 4);
  if (hlkStatus == HLK_OK) return RM_STATUS_OK;
  const bool missing = hlkStatus == HLK_MBOX_FAILED && mailbox.mbxStatus() == MAILBOX_STATUS_ERROR &&
                       mailbox.u32(kResultAt) == kResultRegionMissing;
  return missing ? RM_STATUS_ERROR_REGION_MISSING : RM_STATUS_ERROR;
}

RM_STATUS BFS_WriteConfigRegion(uint32_t board, uint32_t region, uint32_t size, const void* data) {
  const RM_STATUS first = BFS_WriteConfigRegionV2(board, region, size, data);
  if (first != RM_STATUS_ERROR_REGION_MISSING) return first;
  if (const RM_STATUS status = BFS_ReconstructRegion(board, region, size)) return status;
  return BFS_WriteConfigRegionV2(board, region, size, data);
}

RM_STATUS BFS_WriteConfigRegionSLI4(uint32_t board, uint32_t region, uint32_t size, const void* data) {
  uint32_t mailboxStatus = 0;
  return BFS_IssueUpdateCfgMBox(board, kWrite, region, data, size, &mailboxStatus);
}

RM_STATUS BFS_ReconstructRegionSLI4(uint32_t board, uint32_t region, uint32_t size) {
  if (region == RM_REGION_NV_PARMS) return RM_STATUS_OK;
  uint32_t mailboxStatus = 0;
  if (const RM_STATUS status = BFS_IssueUpdateCfgMBox(board, kErase, region, nullptr, 0, &mailboxStatus)) return status;
  return BFS_IssueUpdateCfgMBox(board, kCreate, region, nullptr, size, &mailboxStatus);
}

RM_STATUS BFS_ReconstructRegion(uint32_t board, uint32_t region, uint32_t size) {
  constexpr uint32_t kSectorSize = 4096;
  if (classOf(board) == BoardClass::Dravon) return BFS_ReconstructRegionSLI4(board, region, size);
  // The sector of a higher number belongs to something else, or wraps round into the firmware.
  if (region > RM_REGION_LAST) return RM_STATUS_ERROR_REGION_UPDATE;

  uint32_t area = 0;
  if (const RM_STATUS status = findConfigurationArea(board, area)) return status;
  if (const uint32_t status = eraseSector(board, area + region * kSectorSize)) return status;
  RM_MAILBOX cleanUp = updateRequest(kCleanUp, 0, 0);
  if (const uint32_t status = sendRegionMailbox(board, cleanUp)) return status;
  RM_MAILBOX create = updateRequest(kCreate, region, size);
  return sendRegionMailbox(board, create);
}

RM_STATUS BFS_ReadConfigRegion8_X86(uint32_t board, void* image) {
  return readBootRegion(board, RM_REGION_BOOT, RM_REGION_BOOT_X86_SIZE, image);
}

RM_STATUS BFS_ReadConfigRegion8_OB(uint32_t board, void* image) {
  const RM_STATUS status = readBootRegion(board, RM_REGION_BOOT, RM_REGION_BOOT_OB_SIZE, image);
  if (status == RM_STATUS_OK) swapWords(mutableBytesAt(image, RM_REGION_BOOT_OB_SIZE));
  return status;
}

RM_STATUS BFS_ReadConfigRegion9(uint32_t board, void* image) {
  return readBootRegion(board, RM_REGION_BOOT_EXTENDED, RM_REGION_BOOT_EXTENDED_SIZE, image);
}

RM_STATUS BFS_ReadConfigRegion10(uint32_t board, void* image) {
  return readBootRegion(board, RM_REGION_BOOT_EFI, RM_REGION_BOOT_EFI_SIZE, image);
}

RM_STATUS BFS_WriteConfigRegion8_X86(uint32_t board, const void* image) {
  return writeBootRegion(board, RM_REGION_BOOT, RM_REGION_BOOT_X86_SIZE, image);
}

RM_STATUS BFS_WriteConfigRegion8_OB(uint32_t board, void* image) {
  swapWords(mutableBytesAt(image, RM_REGION_BOOT_OB_SIZE));
  return writeBootRegion(board, RM_REGION_BOOT, RM_REGION_BOOT_OB_SIZE, image);
}

RM_STATUS BFS_WriteConfigRegion9(uint32_t board, const void* image) {
  return writeBootRegion(board, RM_REGION_BOOT_EXTENDED, RM_REGION_BOOT_EXTENDED_SIZE, image);
}

RM_STATUS BFS_WriteConfigRegion10(uint32_t board, const void* image) {
  return writeBootRegion(board, RM_REGION_BOOT_EFI, RM_REGION_BOOT_EFI_SIZE, image);
}
