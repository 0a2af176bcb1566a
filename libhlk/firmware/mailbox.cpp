#include <hlk/mailbox.h>
#include <unistd.h>

#include <optional>

#include "base/status_map.h"
#include "driver_info.h"
#include "firmware/mailbox_image.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr uint32_t kOlderSliLevel = 3;
constexpr size_t kDataSize = 4096;
constexpr uint32_t kMillisecondsPerSecond = 1000;

constexpr size_t bytesIn(uint32_t words) { return size_t{words} * 4; }

struct HLK_PACKED Extension {
  uint32_t bytesSent;
  uint32_t bytesWanted;
  uint8_t type;
  uint8_t data[bytesIn(HLK_MBOX_EXTENSION_WORDS)];
};
static_assert(sizeof(Extension) == 2057);

/// The commands that point to host memory, and where their descriptors lie in the image.
struct HostBufferCommand {
  uint8_t command;
  std::optional<size_t> sentAt;
  size_t returnedAt;
};
constexpr HostBufferCommand kHostBufferCommands[] = {
    {0x84, 8, 20}, {0x38, std::nullopt, 12}, {0x8D, std::nullopt, 12}, {0x8F, std::nullopt, 12}};

struct HostBuffers {
  MutableBytes sent;
  MutableBytes returned;
};

/// None when the descriptor is longer than the driver's buffer. A null address names no buffer.
std::optional<MutableBytes> hostBufferAt(const MailboxImage& image, size_t offset) {
  constexpr uint32_t kLengthBits = 0x00FFFFFF;
  ByteReader descriptor(image, offset);
  const uint32_t length = descriptor.le32() & kLengthBits;
  auto* const address = reinterpret_cast<void*>(descriptor.le64());
  if (length > kDataSize) return std::nullopt;
  return mutableBytesAt(address, address != nullptr ? length : 0);
}

std::optional<HostBuffers> hostBuffersOf(const MailboxImage& image) {
  for (const HostBufferCommand& row : kHostBufferCommands) {
    if (row.command != image[kMailboxCommandAt]) continue;
    const auto sent = row.sentAt ? hostBufferAt(image, *row.sentAt) : MutableBytes();
    const auto returned = hostBufferAt(image, row.returnedAt);
    if (!sent || !returned) return std::nullopt;
    return HostBuffers{*sent, *returned};
  }
  return HostBuffers{};
}

bool withinLimits(uint32_t words, uint32_t replyBytes, uint32_t sliLevel) {
  return sliLevel >= HLK_SLI_4 ? words <= HLK_MBOX4_WORDS && replyBytes <= HLK_MBOX4_REPLY_BYTES
                               : words <= HLK_MBOX_WORDS && replyBytes <= HLK_MBOX_REPLY_BYTES;
}

uint32_t refuse(void* mailbox, uint32_t result) {
  setMailboxStatus(mailbox, HLK_MBX_STATUS_FAILED);
  return result;
}

MailboxImage imageOf(const void* mailbox, uint32_t words) {
  MailboxImage image{};
  copyBytes(image, bytesAt(mailbox, bytesIn(words)));
  return image;
}

/// One round trip. The caller's mailbox receives the reply whatever the outcome.
uint32_t exchange(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes, Buffer& data,
                  Extension& extension, Site site = Site()) {
  constexpr StatusMap kMailboxStatuses{{{kDriverBusy, HLK_MBX_STATUS_BUSY}, {kDriverTimedOut, HLK_MBX_STATUS_TIMEOUT}},
                                       /*otherwise=*/HLK_MBX_STATUS_FAILED};
  setMailboxStatus(mailbox, 0);
  MailboxImage image = imageOf(mailbox, words);

  DriverCall call(board, TMFC_MGMT_MBOX, site);
  call.header.length = words * 4;
  call.header.replyLength = replyBytes;
  const bool delivered = call.invoke(data, image, extension);
  copyBytes(mutableBytesAt(mailbox, bytesIn(words)), image);

  if (delivered) return mailboxStatus(image.data()) == 0 ? HLK_OK : HLK_ERROR;
  setMailboxStatus(mailbox, kMailboxStatuses(call.driverStatus()));
  return call.driverStatus() == kDriverAdapterStopped ? HLK_MBOX_ADAPTER_STOPPED : HLK_ERROR;
}

struct RetryPolicy {
  uint32_t attempts;
  uint32_t delayMs;
  bool exactUpToOneSecond = false;
  bool pausesAfterLastAttempt = false;
  bool reportsStoppedAdapter = false;
};

void pause(const RetryPolicy& policy) {
  if (policy.exactUpToOneSecond && policy.delayMs <= kMillisecondsPerSecond) {
    usleep(policy.delayMs * 1000);
  } else {
    sleep(static_cast<unsigned>(roundUp<uint64_t>(policy.delayMs, kMillisecondsPerSecond) / kMillisecondsPerSecond));
  }
}

/// `send` makes one attempt and leaves its status in `mailbox`.
template <class Send>
uint32_t retryWhileBusy(const RetryPolicy& policy, const void* mailbox, Send send) {
  for (uint32_t attemptsLeft = std::max(policy.attempts, 1u); attemptsLeft-- != 0;) {
    const uint32_t result = send();
    const uint16_t status = mailboxStatus(mailbox);
    if (result == HLK_OK || status == 0) return result;
    if (result == HLK_MBOX_ADAPTER_STOPPED && policy.reportsStoppedAdapter) return result;
    if (status != HLK_MBX_STATUS_BUSY) break;
    if (attemptsLeft != 0 || policy.pausesAfterLastAttempt) pause(policy);
  }
  return HLK_MBOX_FAILED;
}

/// The direction of an SLI_CONFIG command whose data lies behind the image; none for every other mailbox. The driver
/// supplies the address of that data, so the descriptor's is cleared.
std::optional<uint32_t> prepareOutsideData(MutableBytes mailbox) {
  constexpr uint8_t kSliConfig = 0x9B;
  constexpr uint8_t kEmbedded = 0x01;
  constexpr size_t kFormAt = 4;
  constexpr size_t kPayloadAddressAt = 24;
  constexpr size_t kPayloadSubsystemAt = 257;
  constexpr uint8_t kSubsystemThatWrites = 9;
  constexpr size_t kOpcodeAt = 24;
  constexpr size_t kSubsystemAt = 25;
  constexpr uint8_t kCommonSubsystem = 1;
  constexpr uint8_t kWriteObject = 0xAC;
  constexpr size_t kHostBufferCountAt = 152;
  constexpr size_t kHostBufferAddressAt = 160;
  const auto direction = [](bool writes) { return writes ? HLK_SLI_CONFIG_TO_ADAPTER : HLK_SLI_CONFIG_FROM_ADAPTER; };

  if (mailbox[kMailboxCommandAt] != kSliConfig) return std::nullopt;
  if ((mailbox[kFormAt] & kEmbedded) == 0) {
    ByteWriter(mailbox, kPayloadAddressAt).le64(0);
    return direction(ByteReader(mailbox, kPayloadSubsystemAt).u8() == kSubsystemThatWrites);
  }
  if (mailbox[kSubsystemAt] != kCommonSubsystem || ByteReader(mailbox, kHostBufferCountAt).le32() == 0) {
    return std::nullopt;
  }
  ByteWriter(mailbox, kHostBufferAddressAt).le64(0);
  return direction(mailbox[kOpcodeAt] == kWriteObject);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t _IssueMbox(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes, uint32_t sliLevel) {
  if (!withinLimits(words, replyBytes, sliLevel)) return refuse(mailbox, HLK_ERROR);
  Buffer data(kDataSize);
  if (!data) return HLK_NO_MEMORY;
  const auto hostBuffers = hostBuffersOf(imageOf(mailbox, words));
  if (!hostBuffers) return refuse(mailbox, HLK_ERROR);

  copyBytes(data, hostBuffers->sent);
  Extension extension{};
  const uint32_t result = exchange(board, mailbox, words, replyBytes, data, extension);
  if (result == HLK_OK) copyBytes(hostBuffers->returned, data);
  return result;
}

uint32_t IssueMbox(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes) {
  if (const uint32_t status = requireOlderBoard(board, HLK_MBOX_NOT_FOR_SLI_4); status != HLK_OK) return status;
  return _IssueMbox(board, mailbox, words, replyBytes, kOlderSliLevel);
}

uint32_t IssueMboxEx(uint32_t board, void* mailbox, void* data, uint8_t type, uint32_t wordsIn, uint32_t wordsOut) {
  if (std::max(wordsIn, wordsOut) > HLK_MBOX_EXTENSION_WORDS) return HLK_MBOX_FAILED;
  setMailboxStatus(mailbox, 0);
  Buffer hostData(kDataSize);
  if (!hostData) return HLK_NO_MEMORY;

  Extension extension{.bytesSent = wordsIn * 4, .bytesWanted = wordsOut * 4, .type = type};
  copyBytes(extension.data, bytesAt(data, bytesIn(wordsIn)));
  const uint32_t result = exchange(board, mailbox, HLK_MBOX_WORDS, sizeof(MailboxImage), hostData, extension);
  if (result == HLK_OK) copyBytes(mutableBytesAt(data, bytesIn(wordsOut)), extension.data);
  return result;
}

uint32_t HLK_IssueMboxWithRetry(uint32_t board, void* mailbox, uint32_t words, uint32_t replyBytes, uint32_t attempts,
                                uint32_t delayMs) {
  if (const uint32_t status = requireOlderBoard(board, HLK_MBOX_WRONG_GENERATION); status != HLK_OK) return status;
  if (!withinLimits(words, replyBytes, kOlderSliLevel)) return refuse(mailbox, HLK_MBOX_FAILED);

  const RetryPolicy policy{
      .attempts = attempts, .delayMs = delayMs, .pausesAfterLastAttempt = true, .reportsStoppedAdapter = true};
  MailboxImage working{};
  const uint32_t result = retryWhileBusy(policy, working.data(), [&] {
    working = imageOf(mailbox, words);
    return _IssueMbox(board, working.data(), words, replyBytes, kOlderSliLevel);
  });
  copyBytes(mutableBytesAt(mailbox, replyBytes), working);
  return result;
}

uint32_t HLK_IssueMboxWithRetryEx(uint32_t board, void* mailbox, void* data, uint8_t type, uint32_t wordsIn,
                                  uint32_t wordsOut, uint32_t attempts, uint32_t delayMs) {
  if (std::max(wordsIn, wordsOut) > HLK_MBOX_EXTENSION_WORDS) return HLK_MBOX_FAILED;

  const RetryPolicy policy{
      .attempts = attempts, .delayMs = delayMs, .exactUpToOneSecond = true, .pausesAfterLastAttempt = true};
  MailboxImage working{};
  // Only the attempt that succeeds writes into it, so one copy serves them all.
  std::array<uint8_t, sizeof(Extension::data)> workingData{};
  copyBytes(workingData, bytesAt(data, bytesIn(wordsIn)));
  const uint32_t result = retryWhileBusy(policy, working.data(), [&] {
    working = imageOf(mailbox, HLK_MBOX4_WORDS);
    return IssueMboxEx(board, working.data(), workingData.data(), type, wordsIn, wordsOut);
  });
  copyBytes(mutableBytesAt(mailbox, working.size()), working);
  copyBytes(mutableBytesAt(data, bytesIn(wordsOut)), workingData);
  return result;
}

uint32_t HLK_IssueMboxWithRetryV2(uint32_t board, void* mailbox, uint32_t words, uint32_t attempts, uint32_t delayMs) {
  if (const uint32_t status = requireSli4(board, HLK_MBOX_WRONG_GENERATION); status != HLK_OK) return status;
  const auto direction = prepareOutsideData(mutableBytesAt(mailbox, bytesIn(std::max(words, HLK_MBOX4_WORDS))));
  if (!direction && words != HLK_MBOX4_WORDS) return HLK_MBOX_WRONG_GENERATION;

  return retryWhileBusy({.attempts = attempts, .delayMs = delayMs}, mailbox, [&] {
    setMailboxStatus(mailbox, 0);
    return direction ? IssueExtendedSLIConfig(board, mailbox, *direction, 0, words)
                     : _IssueMbox(board, mailbox, words, sizeof(MailboxImage), HLK_SLI_4);
  });
}

uint32_t IssueExtendedSLIConfig(uint32_t board, void* mailbox, uint32_t direction, uint32_t /*unused*/,
                                uint32_t words) {
  if (words > HLK_SLI_CONFIG_WORDS) return HLK_ERROR;
  Buffer buffer(kDataSize);
  if (!buffer) return HLK_NO_MEMORY;
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;

  const MutableBytes command = mutableBytesAt(mailbox, bytesIn(words));
  copyBytes(buffer, command);
  DriverCall call(board, TMFC_MGMT_MBOX_SLI_CFG_EXT);
  call.header.length = call.header.replyLength = words * 4;
  call.header.subcommand = direction;
  if (!call.invoke(buffer)) return HLK_ERROR;
  copyBytes(command, buffer);
  return HLK_OK;
}
