#pragma once

#include <hlk/mailbox.h>

#include <array>

#include "base/bytes.h"

namespace hlk {

using MailboxImage = std::array<uint8_t, HLK_MBOX4_WORDS * 4>;

inline constexpr size_t kMailboxCommandAt = 1;
inline constexpr size_t kMailboxStatusAt = 2;
inline constexpr size_t kMailboxHeadSize = 4;

inline uint16_t mailboxStatus(const void* mailbox) {
  return ByteReader(bytesAt(mailbox, kMailboxHeadSize), kMailboxStatusAt).le16();
}

inline void setMailboxStatus(void* mailbox, uint32_t status) {
  ByteWriter(mutableBytesAt(mailbox, kMailboxHeadSize), kMailboxStatusAt).le16(static_cast<uint16_t>(status));
}

}  // namespace hlk
