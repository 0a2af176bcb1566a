#include "adapter/mailbox/regions.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/config_regions.h>
#include <hlk/driver_info.h>
#include <hlk/regions.h>

#include "adapter/mailbox/commands.h"
#include "base/file.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

using namespace region_mailbox;

constexpr uint32_t kUpdateReply = 32;

MutableBytes wholeWordsOf(MutableBytes bytes) { return bytes.first(bytes.size() / 4 * 4); }

/// One mailbox's worth of a region.
uint32_t dumpPiece(uint32_t board, MutableBytes out, uint32_t region, uint32_t offset, bool first, uint32_t& length) {
  RM_MAILBOX mailbox = regionRequest(MBX_DUMP_MEMORY, RM_DUMP_TYPE_REGION | (first ? kFirstRequest : 0), region);
  mailbox.setU16(kOffsetAt, static_cast<uint16_t>(offset)).setU32(kCountAt, static_cast<uint32_t>(out.size() / 4));
  if (const uint32_t status = sendMailbox(board, mailbox, kDataReply)) return status;
  const Bytes delivered = mailbox.bytes(kDataAt, std::min<size_t>(mailbox.u32(kCountAt), kDataRoom));
  length = static_cast<uint32_t>(copyBytes(out, delivered));
  return 0;
}

uint32_t dumpSavedWakeup(uint32_t board, MutableBytes out, uint32_t offset, uint32_t& length) {
  constexpr size_t kPieces = 3;
  std::array<uint8_t, kPieces * kDataRoom> region{};
  uint32_t gathered = 0;
  for (size_t piece = 0; piece < kPieces; ++piece) {
    uint32_t delivered = 0;
    const uint32_t status = dumpPiece(board, MutableBytes(region).subspan(gathered, kDataRoom), RM_REGION_SAVED_WAKEUP,
                                      piece == 0 ? offset : gathered, piece == 0, delivered);
    if (status != 0) return status;
    gathered += delivered;
  }
  length = static_cast<uint32_t>(copyBytes(out, Bytes(region).first(gathered)));
  return 0;
}

uint32_t sliLevelOf(uint32_t board) {
  HBA_NAME wwpn{};
  uint32_t level = 0;
  const bool known = CvnGetWwpn(board, &wwpn) == RM_STATUS_OK &&
                     CvnGetFCAttrInt32ByWwn(wwpn, RM_ATTR_SLI_MODE, &level) == RM_STATUS_OK;
  return known ? level : 0;
}

/// 0 for a region that cannot be loaded from a file.
uint32_t imageSizeOf(uint32_t region) {
  constexpr struct { uint32_t first, last, size; } kImages[] = {{0, 4, 60}, {5, 7, 68}, {15, 15, 12}, {16, 16, 8}};
  for (const auto& image : kImages) {
    if (region >= image.first && region <= image.last) return image.size;
  }
  return 0;
}

}  // namespace

uint32_t DumpConfigurationData(uint32_t board, MutableBytes out, uint32_t region, uint32_t offset, uint32_t& length) {
  if (region == RM_REGION_SAVED_WAKEUP) return dumpSavedWakeup(board, wholeWordsOf(out), offset, length);
  if (sliLevelOf(board) >= HLK_SLI_4) return DumpConfigurationData4(board, out, region, offset, length);
  return dumpPiece(board, wholeWordsOf(out), region, offset, true, length);
}

uint32_t DumpConfigurationData4(uint32_t board, MutableBytes out, uint32_t region, uint32_t offset, uint32_t& length) {
  length = static_cast<uint32_t>(wholeWordsOf(out).size());
  return HLK_IssueDumpMBox(board, HLK_DUMP_REGION, 0, region, offset, out.data(), &length);
}

uint32_t LoadConfigImage(uint32_t board, const char* path, uint32_t region) {
  const uint32_t size = imageSizeOf(region);
  if (size == 0) return RM_RAW_BAD_REGION | (region & 0xFFFF);

  const Stream file = openStream(path, "rb");
  if (!file) return RM_RAW_FILE_OPEN;
  std::array<uint8_t, kDataRoom> image{};
  if (std::fread(image.data(), 1, size, file.get()) != size) {
    return std::feof(file.get()) != 0 ? RM_RAW_FILE_END : RM_RAW_FILE_READ;
  }
  return UpdateConfig(board, Bytes(image).first(size), region, size);
}

uint32_t InitializeRegion(uint32_t board, uint32_t region, uint32_t length) {
  RM_MAILBOX mailbox = regionRequest(MBX_UPDATE_CFG, kCreate, region);
  return sendMailbox(board, mailbox.setU16(kLengthAt, static_cast<uint16_t>(length)), kUpdateReply);
}

uint32_t CleanupRegionConfig(uint32_t board) {
  RM_MAILBOX mailbox(MBX_UPDATE_CFG);
  return sendMailbox(board, mailbox.setU8(kTypeAt, kCleanUp), kUpdateReply);
}

}  // namespace hbarm
