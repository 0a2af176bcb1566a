#include <hlk/mailbox.h>

#include <ctime>
#include <random>

#include "adapter/mailbox/mailbox.h"
#include "adapter/sli/sli_config.h"
#include "base/buffer.h"
#include "base/status_map.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint32_t kTransferSize = 1024;
constexpr size_t kDescriptorsOffset = 8;
constexpr uint32_t kAttempts = 3;
constexpr uint32_t kRetryMilliseconds = 300;
constexpr uint32_t kReplySize = 32;

constexpr StatusMap kVerdicts{{{RM_STATUS_ERROR_RESPONSE_TIMEOUT, RM_DIAG_STATUS_ERROR_TIMEOUT},
                               {RM_STATUS_ERROR_OVERHEATED, RM_DIAG_STATUS_ERROR_OVERHEATED}},
                              /*otherwise=*/RM_DIAG_STATUS_ERROR_MAILBOX};

void fillAtRandom(MutableBytes data) {
  std::minstd_rand random(static_cast<uint32_t>(std::time(nullptr)));
  for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
}

RM_MAILBOX loopMailbox(const Buffer& transmit, const Buffer& receive) {
  RM_MAILBOX mailbox(MBX_RUN_BIU_DIAG64);
  ByteWriter descriptors = mailbox.writer(kDescriptorsOffset);
  for (const Buffer* area : {&transmit, &receive}) {
    descriptors.le32(kTransferSize).le64(reinterpret_cast<uintptr_t>(area->data()));
  }
  return mailbox;
}

/// The adapter compares the data itself: its mailbox status is the verdict.
RM_STATUS runCycles(uint32_t board, const RM_MAILBOX& request, const CyclePlan& plan, rm_diag_results& results) {
  const bool extended = IsIssueMboxV2ExtSupported(static_cast<uint8_t>(board));
  RM_STATUS answer = RM_STATUS_OK;
  for (CycleCounter cycle("Diag_RunPCILoopbackTest", plan, results); cycle.more(); cycle.advance()) {
    RM_MAILBOX mailbox = request;
    const uint32_t status =
        extended
            ? HLK_IssueMboxWithRetryV2(board, mailbox.data(), HLK_MBOX4_WORDS, kAttempts, kRetryMilliseconds)
            : HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, kReplySize, kAttempts, kRetryMilliseconds);
    if (status == HLK_MBOX_ADAPTER_STOPPED) {
      traceLine(LogBit::Commands, "[Diag_RunPCILoopbackTest] Board is overheat during test. Returning...\n");
      live(results.DiagStatus) = RM_DIAG_STATUS_ERROR_OVERHEATED;
      return RM_STATUS_ERROR_OVERHEATED;
    }
    ++live(results.ComplCycles);
    if (status == HLK_OK) continue;

    answer = statusOfFailedMailbox(status, mailbox.mbxStatus());
    ++live(results.CycleErrors);
    live(results.DiagStatus) = kVerdicts(answer);
    traceLine(LogBit::Commands,
              "[Diag_RunPCILoopbackTest](Error) ReturnStat=%d (mbx.mbxStatus=%x, rslt=%x). Cycle=%d\n", answer,
              mailbox.mbxStatus(), status, cycle.current());
    if (plan.stopOnError || answer == RM_STATUS_ERROR_OVERHEATED) break;
  }
  return answer;
}

}  // namespace

RM_STATUS Diag_RunPCILoopbackTest(uint32_t board, const CyclePlan& plan, rm_diag_results& results) {
  traceLine(LogBit::Commands,
            "[Diag_RunPCILoopbackTest] Entered (NumCycles: %d, StopFlag: %d, Infinite: %d,  Pattern: %s)\n",
            plan.cycles, plan.stopOnError, plan.infinite, plan.pattern.data());
  const ProcedureRun run(__func__, board, RM_DIAG_TEST_PCI_LOOPBACK, results);
  if (!run) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;

  Buffer transmit(kTransferSize);
  Buffer receive(kTransferSize);
  if (!transmit || !receive) {
    traceLine(LogBit::Commands, "[Diag_RunPCILoopbackTest] Failed to malloc %s. Returning...\n",
              !transmit ? "XmtBuffer" : "RcvBuffer");
    live(results.DiagStatus) = RM_DIAG_STATUS_FAILED;
    return RM_STATUS_ERROR;
  }
  if (plan.hasPattern()) {
    plan.fill(transmit.bytes());
  } else {
    fillAtRandom(transmit.bytes());
  }
  return runCycles(board, loopMailbox(transmit, receive), plan, results);
}

}  // namespace hbarm
