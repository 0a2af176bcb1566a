#include "adapter/identification.h"
#include "adapter/sli/link_commands.h"
#include "api/transceiver/sff_data.h"
#include "base/scope_exit.h"
#include "diag/procedures/approved_transceivers.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

void fail(_RM_DIAG_RESULTS_DPORT& record, uint32_t state) {
  live(record.header.DiagStatus) = RM_DIAG_STATUS_FAILED;
  live(record.header.DiagState) = state;
}

/// RM_STATUS_OK when port and transceiver can run the test.
RM_STATUS refusalOf(uint32_t board, const HBA_NAME& wwpn) {
  if (isBrevikFCBlade(board)) return RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
  RM_SFF_DATA transceiver{};
  uint32_t size = sizeof transceiver;
  if (getSffDataUnderLock(wwpn, &transceiver, &size) != RM_STATUS_OK) return RM_STATUS_ERROR_DPORT_SFP_UNREADABLE;
  return isApprovedForDPort(transceiver) ? RM_STATUS_OK : RM_STATUS_ERROR_UNSUPPORTED_BY_SFP;
}

/// Any other failure of the start shows in the results, whose collection cleans up.
bool startOnAdapter(uint32_t board) {
  return SC_Perform_FcoeSetLinkDiagState(board, kEnterLinkDiagState) == RM_STATUS_OK &&
         SC_Perform_FcoeSetDPortMode(board, DPortMode::Test, /*enable=*/false) != RM_STATUS_ERROR_DIAG_IN_PROGRESS;
}

}  // namespace

RM_STATUS Diag_RunDPortTest(uint32_t board, _RM_DIAG_RESULTS_DPORT& record) {
  traceLine(LogBit::Commands, "[Diag_RunDPortTest] Entered\n");
  Diag_Init();
  if (IsSameTestRunning(board, RM_DIAG_TEST_DPORT)) {
    fail(record, RM_DPORT_STATE_BOARD_IN_USE);
    return RM_STATUS_ERROR;
  }
  SetInUse(board, RM_DIAG_TEST_DPORT);
  ScopeExit release([board] { ClearInUse(board, RM_DIAG_TEST_DPORT); });
  enterState(record.header, RM_DPORT_STATE_STARTING);

  HBA_NAME wwpn{};
  if (const RM_STATUS status = CvnGetWwpn(board, &wwpn)) {
    fail(record, RM_DPORT_STATE_START_FAILED);
    return status;
  }
  if (const RM_STATUS refusal = refusalOf(board, wwpn)) {
    live(record.OverallTestResult) = static_cast<uint8_t>(refusal);
    fail(record, RM_DIAG_STATE_FINISHED);
    return refusal;
  }
  if (!startOnAdapter(board)) {
    fail(record, RM_DPORT_STATE_START_FAILED);
    return RM_STATUS_ERROR;
  }
  release.dismiss();
  enterState(record.header, RM_DIAG_STATE_RUNNING);
  // A cancel that came during the start may have found nothing to stop.
  if (cancelRequested(record.header)) Diag_CancelDPortTest(board);
  traceLine(LogBit::Commands, "[Diag_RunDPortTest] Exit \n");
  return RM_STATUS_OK;
}

RM_STATUS Diag_CancelDPortTest(uint32_t board) {
  SC_Perform_FcoeSetDPortMode(board, DPortMode::Test, /*enable=*/true);
  return RM_STATUS_OK;
}

}  // namespace hbarm
