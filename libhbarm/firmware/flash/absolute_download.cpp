#include "firmware/flash/absolute_download.h"

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/wakeup.h"
#include "firmware/checks/program_checks.h"
#include "firmware/flash/flash_mailbox.h"
#include "firmware/image/image_wakeup.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr uint32_t kEraseBlock = 0x10000;

/// The family that an image for this one must be built for; none where that is not checked.
std::optional<uint32_t> requiredImageFamily(uint32_t family) {
  constexpr uint32_t kBorrowingFamily = 0xF802;
  constexpr uint32_t kLendingFamily = 0xF800;
  if (family == kBorrowingFamily) return kLendingFamily;
  if (isSingleAreaFamily(family) && programBaseOf(family) == kProgramBase) return family;
  return std::nullopt;
}

/// An image that covers the flash from address 0 names its family.
bool wholeFlashImageSuits(uint32_t family, ImageFile& file) {
  const auto required = family == kFamilyWithoutPrograms ? family : requiredImageFamily(family);
  return !required || GetAbsImageType(file) == *required;
}

/// Any other is known by its functional firmware.
bool programImageSuits(uint32_t family, const RM_WAKEUP_REGION& wakeup) {
  const auto required = requiredImageFamily(family);
  return !required || familyOfInitialProgram(programCode(wakeup.initial_prog_id)) == *required;
}

/// Also gives the record to write afterwards, if the image has programs for it.
uint32_t checkImage(uint32_t board, ImageFile& file, AifHeader header, std::optional<RM_WAKEUP_REGION>& result) {
  const uint32_t family = AdapterFamily(board);
  if (header.imagebase == 0 && !wholeFlashImageSuits(family, file)) return RM_RAW_INCOMPATIBLE_IMAGE;
  if (!header.holdsPrograms()) return RM_STATUS_OK;

  file.rewind();
  RM_WAKEUP_REGION wakeup{};
  const uint32_t built = BuildWakeupParms(board, file, header, wakeup);
  // The old record would go on naming programs that the erase has removed.
  if (built != kNoSlotFilled && built != kSlotsFilled) return RM_RAW_MAILBOX_FAILED;
  if (rulesOf(family).hasVersionRule && breaksVersionRule(wakeup.initial_prog_id)) return RM_RAW_VERSION_REFUSED;
  if (header.imagebase != 0 && !programImageSuits(family, wakeup)) return RM_RAW_INCOMPATIBLE_IMAGE;
  if (built == kSlotsFilled) result = wakeup;
  return RM_STATUS_OK;
}

/// An image of programs replaces all that the flash has room for.
uint64_t eraseSpan(const AifHeader& header) {
  switch (header.imagebase) {
    case kProgramBase: return 5 * kEraseBlock;
    case kHighProgramBase: return 20 * kEraseBlock;
    default: return header.dataSize();
  }
}

uint32_t eraseBlocks(uint32_t board, const AifHeader& header) {
  for (uint64_t offset = 0; offset < eraseSpan(header); offset += kEraseBlock) {
    RM_MAILBOX mailbox(MBX_LOAD_FLASH);
    mailbox.setU8(flash::kFlagsAt, flash::kDataInMailbox | flash::kUpdateFlash | flash::kErase);
    mailbox.setU32(flash::kAddressAt, static_cast<uint32_t>(header.imagebase + offset));
    mailbox.setU32(flash::kLengthAt, kEraseBlock);
    if (const uint32_t status = sendMailbox(board, mailbox, flash::kEraseReplyBytes)) return status;
  }
  return RM_STATUS_OK;
}

uint32_t programBlocks(uint32_t board, ImageFile& file, const AifHeader& header) {
  return flash::sendPieces(file, header.dataSize(), [&](const flash::Piece& piece) {
    RM_MAILBOX mailbox = piece.request(MBX_LOAD_FLASH, piece.endFlag());
    mailbox.setU32(flash::kAddressAt, static_cast<uint32_t>(header.imagebase + piece.offset));
    return sendMailbox(board, mailbox, HLK_MBOX_REPLY_BYTES);
  });
}

}  // namespace

uint32_t StartAbsDownload(uint32_t board, ImageFile& file, ChecksumType type) {
  AifHeader header{};
  if (file.read(header) != RM_STATUS_OK) return RM_RAW_FILE_READ;
  if (header.imagebase != 0 && header.imagebase != programBaseOf(AdapterFamily(board))) return RM_RAW_FILE_IMAGE_BASE;
  if (const uint32_t status = file.checkLength(header.areaLength(type))) return status;
  std::optional<RM_WAKEUP_REGION> wakeup;
  if (const uint32_t status = checkImage(board, file, header, wakeup)) return status;
  if (const uint32_t status = enterAreaData(file, 0, header, type)) return status;

  GetAdapterState(board);
  if (const uint32_t status = eraseBlocks(board, header)) return status;
  if (const uint32_t status = programBlocks(board, file, header)) return status;
  return wakeup ? UpdateAbsWakeupParms(board, *wakeup) : RM_STATUS_OK;
}

}  // namespace hbarm
