// The power-on self test of an adapter before SLI-4.
#include <hlk/diagnostics.h>
#include <hlk/discovery.h>
#include <hlk/mailbox.h>
#include <hlk/raw_access.h>

#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/mailbox.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/identity/device_ids.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr uint32_t kReplySize = 32;
constexpr uint32_t kAttempts = 10;
constexpr uint32_t kRetryMilliseconds = 100;
constexpr int kBusyRetries = 3;

constexpr int kReadyPolls = 1000;

bool enter(uint32_t board, uint32_t state, const char* name) {
  const uint32_t reached = HLK_SetDumpEnv(board, state);
  traceLine(LogBit::Commands, "[Diag_RunPostTest] Putting the HBA %s: HLK_SetDumpEnv(board, %d) %s. Current state=%d\n",
            name, state, reached == state ? "SUCCESSFUL" : "NOT SUCCESSFUL", reached);
  return reached == state;
}

/// A restart that is not told to skip the self test runs it.
RM_STATUS restartOnce(uint32_t board) {
  RM_MAILBOX mailbox(MBX_RESTART);
  mailbox.setHeaderFlags(kOwnedByHost);
  const uint32_t status =
      HLK_IssueMboxWithRetry(board, mailbox.data(), HLK_MBOX_WORDS, kReplySize, kAttempts, kRetryMilliseconds);
  if (status == HLK_OK) return RM_STATUS_OK;

  const RM_STATUS answer = statusOfFailedMailbox(status, mailbox.mbxStatus());
  if (status == HLK_MBOX_ADAPTER_STOPPED) {
    traceLine(LogBit::Commands, "[Diag_RunPostTest] Board is overheat during test. Returning...\n");
  } else {
    traceLine(LogBit::Commands,
              "[Diag_RunPostTest] HLK_IssueMboxWithRetry failed. ReturnStat = %d (mb.mbxStatus = %x, Status = %x)\n",
              answer, mailbox.mbxStatus(), status);
  }
  return answer;
}

RM_STATUS runSelfTest(uint32_t board) {
  if (!enter(board, DDI_OFFDI, "offline")) return RM_STATUS_ERROR;
  cvn_usleep(kSecond);
  if (!enter(board, DDI_INITFFDI, "warmstart")) return RM_STATUS_ERROR;

  RM_STATUS status = restartOnce(board);
  for (int retry = 0; status == RM_STATUS_ERROR_MBOX_BUSY && retry < kBusyRetries; ++retry) {
    cvn_usleep(kSecond);
    status = restartOnce(board);
  }
  return status;
}

void awaitFirmware(uint32_t board) {
  for (int poll = 0; poll < kReadyPolls; ++poll) {
    cvn_usleep(100 * kMillisecond);
    uint32_t hostStatus = 0;
    ReadCtlReg(board, &hostStatus, kHostStatusRegister);
    if (isFullyReady(hostStatus)) {
      traceLine(LogBit::Commands,
                "[Diag_RunPostTest] HS_MBRDY and HS_FFRDY ready. Issuing RESET to bring board back online...\n");
      return;
    }
    traceLine(LogBit::Commands, "[Diag_RunPostTest] HS_MBRDY and HS_FFRDY not ready. Retrying...\n");
  }
}

}  // namespace

RM_STATUS Diag_RunPostTest(uint32_t board, rm_diag_results& results) {
  traceLine(LogBit::Commands, "[Diag_RunPostTest] Entered \n");
  const ProcedureRun run(__func__, board, RM_DIAG_TEST_POST, results);
  if (!run) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;

  const RM_STATUS status = runSelfTest(board);
  if (status == RM_STATUS_ERROR_OVERHEATED) {
    // An adapter that was stopped to cool down is not started again.
    live(results.DiagStatus) = RM_DIAG_STATUS_ERROR_OVERHEATED;
    return status;
  }
  if (status != RM_STATUS_OK) live(results.DiagStatus) = RM_DIAG_STATUS_FAILED;
  // This family must have come up before it is reset.
  if (AdapterFamily(board) == device::kNordel) awaitFirmware(board);
  HLK_ResetAdapter(board, HLK_RESET_ADAPTER);
  return status;
}

}  // namespace hbarm
