// A D_Port test runs on the adapter. The queue only starts it; the results call collects it and brings the port back.
#include <hlk/raw_access.h>

#include "adapter/sli/link_commands.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "diag/queue/manager.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

// Makes 36 attempts with 35 pauses of two seconds between them, so a results call may wait over a
// minute for the port.
constexpr int kLockRetries = 35;
constexpr uint32_t kLockRetryPause = 2 * kSecond;

bool isInDPortMode(uint32_t board) {
  uint32_t enabled = 0;
  uint32_t dynamic = 0;
  // A query that fails counts as not in D_Port mode, so it does not stop a test from being queued.
  return SC_Perform_FcoeSetDPortMode(board, DPortMode::Query, true, &enabled, &dynamic) == RM_STATUS_OK &&
         enabled != 0 && dynamic == 1;
}

/// The answer for a test that is not, or not yet, on the adapter, whose results would be those of an earlier one.
std::optional<RM_STATUS> answerWithoutAdapter(const _RM_DIAG_RESULTS_DPORT& record) {
  const uint32_t state = record.header.DiagState;
  if (state == RM_DPORT_STATE_STARTING) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;
  if (state == RM_DIAG_STATE_CANCELED) return RM_STATUS_OK;
  // From here on only a failed test is answered; one that has not failed goes on to the adapter.
  if (record.header.DiagStatus != RM_DIAG_STATUS_FAILED) return std::nullopt;
  if (state == RM_DPORT_STATE_START_FAILED) return RM_STATUS_ERROR_INTERNAL_CALL;
  if (state == RM_DPORT_STATE_BOARD_IN_USE) return RM_STATUS_ERROR_BUSY;
  switch (record.OverallTestResult) {
    case RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE:
    case RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE:
    case RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER:
    case RM_STATUS_ERROR_UNSUPPORTED_BY_SFP:
    case RM_STATUS_ERROR_UNSUPPORTED_BY_SWITCH:
    case RM_STATUS_ERROR_LINK_UNAVAILABLE:
    case RM_STATUS_ERROR_DPORT_SFP_UNREADABLE: return record.OverallTestResult;
    // Another failure code is not final here, so the adapter is asked after all.
    default: return std::nullopt;
  }
}

HeldLock awaitPortLock(const HBA_NAME& wwpn) {
  traceLine(LogBit::Locks, "_IntDPortGetResults: calling acquireHbaSemaphore: ");
  HeldLock lock = PortLock(wwpn);
  for (int retry = 0; !lock && retry < kLockRetries; ++retry) {
    cvn_usleep(kLockRetryPause);
    traceLine(LogBit::Locks, "_IntDPortGetResults: Re-trying to acquire HbaSemaphore: ");
    lock = PortLock(wwpn);
  }
  return lock;
}

bool resetPort(uint32_t board) { return HLK_ResetAdapter(board, HLK_RESET_ADAPTER) == HLK_OK; }

// The answer is that of the reset alone; a failure to leave the link state is passed over.
bool abandonTest(uint32_t board) {
  SC_Perform_FcoeSetLinkDiagState(board, kLeaveLinkDiagState);
  return resetPort(board);
}

/// A cancel takes the link down, so for a cancelled test that is no failure.
RM_STATUS endWithoutLink(uint32_t board, RM_STATUS status, _RM_DIAG_RESULTS_DPORT& record) {
  const bool wasReset = abandonTest(board);
  // The port is reset either way; only a test being cancelled has its status turned into success,
  // and only if the reset worked.
  if (record.header.DiagState != RM_DIAG_STATE_CANCELING) return status;
  if (!wasReset) {
    record.header.DiagStatus = RM_DIAG_STATUS_FAILED;
    return status;
  }
  // The other fields become zero, so nothing half measured is left in a cancelled record.
  record = {.header = {.DiagState = RM_DIAG_STATE_CANCELED}};
  return RM_STATUS_OK;
}

RM_STATUS endWithResults(uint32_t board, _RM_DIAG_RESULTS_DPORT& record) {
  Diag_CancelDPortTest(board);
  const RM_STATUS status = SC_Perform_FcoeSetLinkDiagState(board, kLeaveLinkDiagState);
  if (record.header.DiagState == RM_DIAG_STATE_CANCELING) {
    if (resetPort(board)) {
      record.header.DiagState = RM_DIAG_STATE_CANCELED;
    } else {
      record.header.DiagStatus = RM_DIAG_STATUS_FAILED;
    }
  } else if (record.OverallTestResult == 0 || record.NumPhases == 0) {
    // A result of 5 with 4 phases skips this reset; a result of 0, or no phases at all, brings it
    // on.
    resetPort(board);
  }
  // A result of 5 with distance, phases and latency all 0 is reported as link down, whatever came
  // of leaving the link state; with 4 phases that outcome is returned instead.
  const bool nothingMeasured = record.LinkDistance == 0 && record.NumPhases == 0 && record.RoundTripLatency == 0;
  return record.OverallTestResult != 0 && nothingMeasured ? RM_STATUS_ERROR_VPORT_LINK_DOWN : status;
}

RM_STATUS collectResults(uint32_t board, _RM_DIAG_RESULTS_DPORT& record) {
  // The state is carried over because a successful read replaces the whole record, and
  // endWithResults must still see that a cancel is under way.
  _RM_DIAG_RESULTS_DPORT measured{.header = {.DiagState = record.header.DiagState}};
  const RM_STATUS status = SC_Perform_FcoeGetDPortResults(board, measured);
  switch (status) {
    case RM_STATUS_OK: record = measured; return endWithResults(board, record);
    case RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER:
    case RM_STATUS_ERROR_UNSUPPORTED_BY_SWITCH: abandonTest(board); return status;
    case RM_STATUS_ERROR_VPORT_LINK_DOWN:
    case RM_STATUS_ERROR_LINK_UNAVAILABLE:
    case RM_STATUS_ERROR_NO_SWITCH_CONNECTION: return endWithoutLink(board, status, record);
    // Includes a test still in progress: link and record are left alone, so a later call can
    // collect it.
    default: return status;
  }
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS _IntDiagRunDPort(HBA_NAME wwpn, uint32_t* handle) {
  if (hasFeature(wwpn, Feature::DynamicDPort)) {
    const auto board = boardOf(wwpn);
    if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
    // Refused here, before anything is queued; ports without the feature are not asked.
    if (isInDPortMode(*board)) return RM_STATUS_ERROR_DPORT_ALREADY_ON;
  }
  return gMainDiagnostic.DiagRunDPort(wwpn, handle);
}

RM_STATUS _IntDPortGetResults(HBA_NAME wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results) {
  rm_diag_results test;
  gMainDiagnostic.DiagGetResults(wwpn, handle, test);
  gMainDiagnostic.DPortGetResults(wwpn, handle, *results);
  if (test.DiagState == RM_DIAG_STATE_QUEUED) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;
  if (const auto answer = answerWithoutAdapter(*results)) return *answer;

  const uint32_t board = CvnGetBoardNumber(wwpn);
  // Held until return, so that collecting, resetting and clearing the in-use mark are one step to
  // others that take this lock.
  const HeldLock lock = awaitPortLock(wwpn);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const RM_STATUS status = collectResults(board, *results);
  if (status == RM_STATUS_ERROR_DIAG_IN_PROGRESS) {
    traceLine(LogBit::Locks, "_IntDPortGetResults: calling releaseHbaSemaphore(1): ");
    return status;
  }
  traceLine(LogBit::Locks, "_IntDPortGetResults: calling releaseHbaSemaphore(2): ");
  // Failures to collect clear the mark too; of the outcomes of collecting, only a test in progress
  // keeps it.
  ClearInUse(board, RM_DIAG_TEST_DPORT);
  return status;
}
