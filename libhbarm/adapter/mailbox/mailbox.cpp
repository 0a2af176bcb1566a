#include "adapter/mailbox/mailbox.h"

#include "base/status_map.h"
#include "runtime/log.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr int kAttempts = 16;
constexpr uint32_t kBusyPause = 500 * kMillisecond;
constexpr uint32_t kMailbox4DelayMs = 100;

constexpr StatusMap kMailboxFailures{{{MAILBOX_STATUS_DRIVER_ERROR, RM_STATUS_ERROR_MBOX_FAILED},
                                      {MAILBOX_STATUS_TIMEOUT, RM_STATUS_ERROR_RESPONSE_TIMEOUT},
                                      {MAILBOX_STATUS_OVERHEAT, RM_STATUS_ERROR_OVERHEATED},
                                      {MAILBOX_STATUS_BUSY_RETRY, RM_STATUS_ERROR_MBOX_BUSY},
                                      {MAILBOX_STATUS_DRIVER_BUSY, RM_STATUS_ERROR_MBOX_BUSY}},
                                     RM_STATUS_ERROR};

uint32_t resultOfFinalStatus(uint32_t board, const RM_MAILBOX& mailbox) {
  switch (mailbox.mbxStatus()) {
    case MAILBOX_STATUS_OVERHEAT:
      traceLine(LogBit::Commands, "[IssueMboxWithRetry] MAILBOX_STATUS_OVERHEAT.(mbxCommand: 0x%x, board: 0x%x)\n",
                mailbox.mbxCommand(), board);
      return RM_STATUS_ERROR_OVERHEATED;
    case MAILBOX_STATUS_DRIVER_ERROR:
    case MAILBOX_STATUS_TIMEOUT: return mailbox.mbxStatus();
    default:
      traceLine(LogBit::Commands, "[IssueMboxWithRetry] Unknown error.(mbxCommand: 0x%x, board: 0x%x)\n",
                mailbox.mbxCommand(), board);
      return RM_RAW_FAILED;
  }
}

}  // namespace

std::atomic<MailboxError> gErrorData;

uint32_t IssueMboxWithRetry(uint32_t board, RM_MAILBOX& mailbox, uint32_t replyLength) {
  uint32_t result = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    result = IssueMbox(board, mailbox.data(), HLK_MBOX_WORDS, replyLength);
    if (result == HLK_OK) break;
    traceLine(LogBit::Commands,
              "[IssueMboxWithRetry] *** IssueMbox failed. IssueMbox status: 0x%x, mbxCommand: 0x%x, mbxStatus: 0x%x, "
              "board: 0x%x\n",
              result, mailbox.mbxCommand(), mailbox.mbxStatus(), board);

    const bool adapterBusy = mailbox.mbxStatus() == MAILBOX_STATUS_BUSY_RETRY;
    if (!adapterBusy && mailbox.mbxStatus() != MAILBOX_STATUS_DRIVER_BUSY) return resultOfFinalStatus(board, mailbox);
    traceLine(LogBit::Commands, "[IssueMboxWithRetry] \t%s. MAILBOX Retry #%d(mbxCommand: 0x%x, board: 0x%x)\n",
              adapterBusy ? "MAILBOX_STATUS_BUSY_RETRY (0xFD)" : "Driver busy (0xFF)", attempt, mailbox.mbxCommand(),
              board);
    if (adapterBusy) result = MAILBOX_STATUS_BUSY_RETRY;
    mailbox.clearStatus();
    cvn_usleep(kBusyPause);
  }
  return result;
}

uint32_t sendMailbox(uint32_t board, RM_MAILBOX& mailbox, uint32_t replyLength) {
  return noteFailure(IssueMboxWithRetry(board, mailbox, replyLength), mailbox);
}

uint32_t sendMailbox4(uint32_t board, RM_MAILBOX4& mailbox, uint32_t attempts) {
  return noteFailure(HLK_IssueMboxWithRetryV2(board, mailbox.data(), HLK_MBOX4_WORDS, attempts, kMailbox4DelayMs),
                     mailbox);
}

RM_STATUS statusOfFailedMailbox(uint32_t hlkStatus, uint16_t mbxStatus) {
  return hlkStatus == HLK_MBOX_ADAPTER_STOPPED ? RM_STATUS_ERROR_OVERHEATED : kMailboxFailures(mbxStatus);
}

}  // namespace hbarm
