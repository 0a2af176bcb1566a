// The mailbox image and its senders. Nothing in the command layer locks: callers hold the adapter's lock.
#pragma once

#include <hbarm/status.h>
#include <hlk/mailbox.h>
#include <hlk/status.h>

#include <array>
#include <atomic>

#include "base/bytes.h"

namespace hbarm {

enum MailboxCommand : uint8_t {
  MBX_LOAD_FLASH = 0x01,
  MBX_READ_NV = 0x02,
  MBX_WRITE_NV = 0x03,
  MBX_INIT_LINK = 0x05,
  MBX_DOWN_LINK = 0x06,
  MBX_CONFIG_LINK = 0x07,
  MBX_PART_SLIM = 0x08,
  MBX_CONFIG_RING = 0x09,
  MBX_RESET_RING = 0x0A,
  MBX_READ_CONFIG = 0x0B,
  MBX_READ_RING_CONFIG = 0x0C,
  MBX_READ_STATUS = 0x0E,
  MBX_READ_XRI = 0x10,
  MBX_READ_REV = 0x11,
  MBX_READ_LINK_STATUS = 0x12,
  MBX_DUMP_MEMORY = 0x17,
  MBX_RESTART = 0x1A,
  MBX_UPDATE_CFG = 0x1B,
  MBX_DOWNLOAD = 0x1C,
  MBX_DELETE_LOAD_ENTRY = 0x1D,
  MBX_BEACON = 0x2A,
  MBX_WRITE_VOLATILE = 0x32,
  MBX_READ_FRU_VPD = 0x35,
  MBX_READ_EVENT_LOG_STATUS = 0x37,
  MBX_READ_EVENT_LOG = 0x38,
  MBX_LOAD_AREA = 0x81,
  MBX_RUN_BIU_DIAG64 = 0x84,
  MBX_READ_TOPOLOGY = 0x95,
  MBX_ULA = 0x98,
  MBX_SLI_CONFIG = 0x9B,
  MBX_LOAD_EXP_ROM = 0x9C,
  MBX_SECURITY = 0xF9,
};

/// The header flag of a command that the host issues past the driver.
inline constexpr uint8_t kOwnedByHost = 0x01;

// Values of mbxStatus. Those from 0xFA to 0xFF come from the driver or from libhlk, not from the firmware.
inline constexpr uint16_t MAILBOX_STATUS_ERROR = 1;
inline constexpr uint16_t MAILBOX_STATUS_OVERHEAT = 0xFA;
inline constexpr uint16_t MAILBOX_STATUS_DRIVER_ERROR = HLK_MBX_STATUS_FAILED;
inline constexpr uint16_t MAILBOX_STATUS_BUSY_RETRY = HLK_MBX_STATUS_BUSY;
inline constexpr uint16_t MAILBOX_STATUS_TIMEOUT = HLK_MBX_STATUS_TIMEOUT;
inline constexpr uint16_t MAILBOX_STATUS_DRIVER_BUSY = 0xFF;

/// Where a command's parameters, and later its reply, begin.
inline constexpr size_t kMailboxParameters = 4;

/// A zeroed mailbox, addressed by byte offset at any alignment. What lies outside it reads as 0 and is not written.
template <size_t kSize>
class MailboxImage {
 public:
  MailboxImage() = default;
  explicit MailboxImage(uint8_t command) { setCommand(command); }

  uint8_t mbxCommand() const { return u8(1); }
  uint16_t mbxStatus() const { return u16(2); }
  MailboxImage& setHeaderFlags(uint8_t flags) { return setU8(0, flags); }
  MailboxImage& setCommand(uint8_t command) { return setU8(1, command); }
  MailboxImage& clearStatus() { return setU16(2, 0); }

  uint8_t u8(size_t at) const { return reader(at).u8(); }
  uint16_t u16(size_t at) const { return reader(at).le16(); }
  uint32_t u32(size_t at) const { return reader(at).le32(); }
  Bytes bytes(size_t at, size_t size) const { return reader(at).take(size); }
  ByteReader reader(size_t at) const { return ByteReader(bytes_, at); }

  MailboxImage& setU8(size_t at, uint8_t value) { return put(at, bytesOf(value)); }
  MailboxImage& setU16(size_t at, uint16_t value) { return put(at, bytesOf(value)); }
  MailboxImage& setU32(size_t at, uint32_t value) { return put(at, bytesOf(value)); }
  MailboxImage& put(size_t at, Bytes bytes) {
    writer(at).put(bytes);
    return *this;
  }
  ByteWriter writer(size_t at) { return ByteWriter(bytes_, at); }

  uint8_t* data() { return bytes_.data(); }

 private:
  alignas(8) std::array<uint8_t, kSize> bytes_{};
};

/// For boards before SLI-4, which are sent its first 32 words.
using RM_MAILBOX = MailboxImage<256>;
/// For SLI-4 boards, which are sent its first 64 words.
using RM_MAILBOX4 = MailboxImage<384>;

/// Aligned as a word, or clang would need libatomic for gErrorData.
struct alignas(uint32_t) MailboxError {
  uint16_t mbxCommand;
  uint16_t mbxStatus;
};

/// The last command that failed on any board, for log lines. Success does not clear it.
extern std::atomic<MailboxError> gErrorData;

/// Passes a sender's result on, and records the mailbox in gErrorData when that is a failure.
template <size_t kSize>
uint32_t noteFailure(uint32_t status, const MailboxImage<kSize>& mailbox) {
  if (status != 0) gErrorData = MailboxError{mailbox.mbxCommand(), mailbox.mbxStatus()};
  return status;
}

/// Sends to a board before SLI-4, up to 16 times while it is busy. Fails with RM_STATUS_ERROR_OVERHEATED, with one of
/// the statuses 0xFC to 0xFE, with libhlk's result when the driver stays busy, or else with RM_RAW_FAILED.
uint32_t IssueMboxWithRetry(uint32_t board, RM_MAILBOX& mailbox, uint32_t replyLength);

/// IssueMboxWithRetry, with a failure recorded in gErrorData.
uint32_t sendMailbox(uint32_t board, RM_MAILBOX& mailbox, uint32_t replyLength);
/// Sends to an SLI-4 board and returns libhlk's result, with a failure recorded in gErrorData.
uint32_t sendMailbox4(uint32_t board, RM_MAILBOX4& mailbox, uint32_t attempts = 10);

/// The RM status for a failure of one of libhlk's retrying senders.
RM_STATUS statusOfFailedMailbox(uint32_t hlkStatus, uint16_t mbxStatus);

}  // namespace hbarm
