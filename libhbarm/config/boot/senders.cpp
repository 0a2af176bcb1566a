#include "config/boot/senders.h"

#include <hbarm/config_regions.h>
#include <hlk/regions.h>

#include "adapter/identification.h"
#include "adapter/mailbox/regions.h"
#include "runtime/options.h"
#include "runtime/tracing/interval_timer.h"

namespace hbarm {
namespace {

constexpr uint32_t kAttempts = 3;
constexpr uint32_t kDelayMs = 100;

}  // namespace

uint32_t sendRegionMailbox(uint32_t board, RM_MAILBOX& mailbox) {
  return BFS_IssueMboxWithRetry(board, mailbox.data(), Options.INSIZER, Options.OUTSIZER, kAttempts, kDelayMs);
}

uint32_t sendWithExtension(uint32_t board, RM_MAILBOX& mailbox, void* extension, uint32_t words) {
  return BFS_IssueMboxWithRetryEx(board, mailbox.data(), extension, HLK_REGION_EXTENSION, words, words, kAttempts,
                                  kDelayMs);
}

uint32_t readAdapterMemory(uint32_t board, uint32_t address, uint32_t words, RM_MAILBOX& reply) {
  using namespace region_mailbox;
  reply = RM_MAILBOX(MBX_DUMP_MEMORY);
  reply.setU8(kTypeAt, RM_DUMP_TYPE_MEMORY | kFirstRequest).setU32(kAddressAt, address).setU32(kCountAt, words);
  return sendRegionMailbox(board, reply);
}

RM_STATUS statusOfRegionMailbox(uint32_t hlkStatus, const RM_MAILBOX& mailbox) {
  if (hlkStatus == HLK_OK) return RM_STATUS_OK;
  const bool refused = hlkStatus == HLK_MBOX_FAILED || hlkStatus == RM_RAW_FAILED;
  const bool absent = mailbox.mbxStatus() == HLK_MBX_STATUS_REGION_EMPTY ||
                      mailbox.mbxStatus() == HLK_MBX_STATUS_REGION_NOT_INITIALIZED;
  return refused && absent ? RM_STATUS_ERROR_REGION_NOT_INITIALIZED : RM_STATUS_ERROR;
}

}  // namespace hbarm

using namespace hbarm;

uint32_t BFS_IssueMboxWithRetry(uint32_t board, void* mailbox, uint32_t inSize, uint32_t outSize, uint32_t /*attempts*/,
                                uint32_t /*delay*/) {
  const bool sli4 = isBrevikFC(board) || isBrevikCnaUsingBoardNum(board) || isFennix(board);
  return timed(board, "HLK_IssueMboxWithRetry", [&] {
    return sli4 ? HLK_IssueMboxWithRetryV2(board, mailbox, HLK_MBOX4_WORDS, kAttempts, kDelayMs)
                : HLK_IssueMboxWithRetry(board, mailbox, inSize, outSize, kAttempts, kDelayMs);
  });
}

uint32_t BFS_IssueMboxWithRetryEx(uint32_t board, void* mailbox, void* data, uint32_t type, uint32_t wordsIn,
                                  uint32_t wordsOut, uint32_t attempts, uint32_t delay) {
  return timed(board, "HLK_IssueMboxWithRetryEx", [&] {
    return HLK_IssueMboxWithRetryEx(board, mailbox, data, static_cast<uint8_t>(type), wordsIn, wordsOut, attempts,
                                    delay);
  });
}

uint32_t BFS_IssueDumpMBox(uint32_t board, uint32_t type, uint32_t region, uint32_t port, void* buffer,
                           uint32_t* length) {
  return timed(board, "HLK_IssueDumpMBox",
               [&] { return HLK_IssueDumpMBox(board, type, port, region, 0, buffer, length); });
}

RM_STATUS BFS_IssueUpdateCfgMBox(uint32_t board, uint32_t type, uint32_t region, const void* data, uint32_t length,
                                 uint32_t* mailboxStatus) {
  const uint32_t status = timed(board, "HLK_IssueUpdateCfgMBox", [&] {
    return HLK_IssueUpdateCfgMBox(board, type, region, data, length, mailboxStatus);
  });
  // libhlk reports success as soon as the adapter has answered, even with a refusal.
  return status == HLK_OK && *mailboxStatus == 0 ? RM_STATUS_OK : RM_STATUS_ERROR_REGION_UPDATE;
}
