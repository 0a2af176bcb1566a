// What the mailboxes that erase and program an older adapter's flash have in common.
#pragma once

#include <hbarm/adapter_records.h>
#include <hlk/mailbox.h>

#include <algorithm>
#include <array>

#include "adapter/mailbox/mailbox.h"
#include "firmware/image/image_file.h"

namespace hbarm::flash {

inline constexpr size_t kFlagsAt = 4;
inline constexpr size_t kProgressAt = 5;
inline constexpr size_t kStepAt = 6;
inline constexpr size_t kAreaAt = 7;
inline constexpr size_t kAddressAt = 8;
inline constexpr size_t kLengthAt = 12;
inline constexpr size_t kProgramIdAt = 16;
inline constexpr size_t kDataOffsetAt = 16;
inline constexpr size_t kDataAt = 20;

inline constexpr uint8_t kLastPiece = 0x01;
inline constexpr uint8_t kDataInMailbox = 0x02;
inline constexpr uint8_t kUpdateFlash = 0x08;
inline constexpr uint8_t kErase = 0x10;
inline constexpr uint8_t kChained = 0x80;

inline constexpr uint32_t kEraseReplyBytes = 96;

/// The adapter ends its long operations through its answers. One that never does must not hold the lock for ever.
inline constexpr uint32_t kMostPolls = 100'000;

/// The adapter's verdict on a program, which also travels up as a status.
inline constexpr uint32_t MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED = 0x0F0B;

inline uint32_t unlessSignatureFailed(uint32_t status, const RM_MAILBOX& refused) {
  return refused.mbxStatus() == MBXERR_SEC_DIGITAL_SIGNATURE_CHECK_FAILED ? refused.mbxStatus() : status;
}

/// As much of an image as one mailbox carries.
struct Piece {
  RM_MAILBOX request(MailboxCommand command, uint8_t flags) const {
    RM_MAILBOX mailbox(command);
    mailbox.setU8(kFlagsAt, kDataInMailbox | kUpdateFlash | flags).setU32(kLengthAt, size);
    return mailbox.setU32(kDataOffsetAt, kDataAt).put(kDataAt, words);
  }

  uint8_t endFlag() const { return last ? kLastPiece : 0; }

  std::array<uint8_t, 64> words;
  uint32_t size;
  uint64_t offset;  ///< From the first piece.
  bool last;
};

/// Hands the next `size` bytes of the file to `send`, until that fails. RM_RAW_FILE_READ when they are not all there.
template <class Send>
uint32_t sendPieces(ImageFile& file, uint64_t size, Send send) {
  for (Piece piece{}; piece.offset < size; piece.offset += piece.size) {
    piece.size = static_cast<uint32_t>(std::min<uint64_t>(piece.words.size(), size - piece.offset));
    piece.last = piece.offset + piece.size == size;
    if (file.readWords(piece.words, piece.size) != RM_STATUS_OK) return RM_RAW_FILE_READ;
    if (const uint32_t status = send(piece)) return status;
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm::flash
