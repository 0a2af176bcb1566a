#include "diag/queue/test_kinds.h"

#include <hbarm/converged.h>

#include "adapter/identification.h"
#include "base/status_map.h"
#include "diag/procedures/procedures.h"
#include "firmware/download.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr StatusMap kLoopbackTests{{{RM_DIAG_LB_EXTERNAL, RM_DIAG_TEST_EXTERNAL_LOOPBACK},
                                    {RM_DIAG_LB_INTERNAL, RM_DIAG_TEST_FC_LOOPBACK},
                                    {RM_DIAG_LB_DDR_DMA, RM_DIAG_TEST_DDR_DMA},
                                    {RM_DIAG_LB_MAC, RM_DIAG_TEST_MAC_LOOPBACK},
                                    {RM_DIAG_LB_PHY, RM_DIAG_TEST_PHY_LOOPBACK}},
                                   /*otherwise=*/0};

}  // namespace

void CCvnDiagPOST::runProcedure() { Diag_RunPostTest(board_, results_); }

void CCvnDiagDPort::runProcedure() { Diag_RunDPortTest(board_, record_); }

bool CCvnDiagDPort::Cancel() {
  live(record_.header.DiagState) = RM_DIAG_STATE_CANCELING;
  Diag_CancelDPortTest(board_);
  return true;
}

void CCvnDiagDPort::withdraw() {
  live(record_.header.DiagState) = RM_DIAG_STATE_CANCELED;
  CCvnDiagBase::withdraw();
}

_RM_DIAG_RESULTS_DPORT CCvnDiagDPort::GetDPortResults() {
  return {.header = snapshotOf(record_.header), .OverallTestResult = live(record_.OverallTestResult)};
}

CCvnDiagLoopbackTest::CCvnDiagLoopbackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, const CyclePlan& plan,
                                           uint32_t statisticsMode)
    : CCvnDiagBase(wwpn, kLoopbackTests(type), plan),
      internal_(type == RM_DIAG_LB_INTERNAL),
      statisticsMode_(statisticsMode <= RM_DIAG_STATS_CLEARED ? statisticsMode : RM_DIAG_STATS_NONE) {}

void CCvnDiagLoopbackTest::runProcedure() {
  if (IsDravonUsingBoardNum(board_)) return runOnConvergedPort();
  live(results_.DiagTest) = RM_DIAG_TEST_FC_LOOPBACK;
  Diag_RunLoopbackTest(board_, internal_, plan_, results_, statisticsMode_, &counters_);
}

void CCvnDiagLoopbackTest::runOnConvergedPort() {
  const RM_DIAG_TEST test = results_.DiagTest;
  if (test < RM_DIAG_TEST_DDR_DMA || test > RM_DIAG_TEST_EXTERNAL_LOOPBACK) {
    live(results_.DiagStatus) = RM_DIAG_STATUS_ERROR_UNKNOWN_TEST;
    return;
  }
  noteUnrun(
      CvnCNALoopback(wwpn_, test, plan_.cycles, plan_.stopOnError, plan_.infinite, plan_.pattern.data(), &results_));
}

CCvnDiagTrunkedLoopbackTest::CCvnDiagTrunkedLoopbackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, uint8_t link,
                                                         const CyclePlan& plan)
    : CCvnDiagBase(wwpn, kLoopbackTests(type), plan), internal_(type == RM_DIAG_LB_INTERNAL) {
  results_.TrunkLink = link;
}

void CCvnDiagTrunkedLoopbackTest::runProcedure() {
  live(results_.DiagTest) = RM_DIAG_TEST_FC_LOOPBACK;
  Diag_RunLoopbackTest(board_, internal_, plan_, results_);
}

void CCvnDiagPciLoopBackTest::runProcedure() { Diag_RunPCILoopbackTest(board_, plan_, results_); }

void CCvnDiagEchoTest::runProcedure() { Diag_RunEchoTest(board_, target_, plan_, results_); }

CCvnDiagDownloadFW::CCvnDiagDownloadFW(const HBA_NAME& wwpn, const char* path)
    : CCvnDiagBase(wwpn, RM_DIAG_TEST_DOWNLOAD, {.cycles = 0}) {
  if (path != nullptr) path_ = path;
}

CCvnDiagDownloadFW::CCvnDiagDownloadFW(const CCvnDiagDownloadFW& other)
    : CCvnDiagDownloadFW(other.wwpn_, other.path_ ? other.path_->c_str() : nullptr) {}

CCvnDiagDownloadFW& CCvnDiagDownloadFW::operator=(const CCvnDiagDownloadFW& other) {
  path_ = other.path_;
  return *this;
}

void CCvnDiagDownloadFW::Run() {
  try {
    runProcedure();
  } catch (const std::exception&) {
    live(results_.AddlErrInfo) = RM_STATUS_ERROR_NO_MEMORY;
  }
  live(results_.DiagState) = RM_DIAG_STATE_FINISHED;
}

void CCvnDiagDownloadFW::runProcedure() {
  if (!path_) {
    live(results_.AddlErrInfo) = RM_STATUS_ERROR_ARG;
    return;
  }
  cvn_usleep(2 * kSecond);
  enterState(results_, RM_DIAG_STATE_RUNNING);
  live(results_.AddlErrInfo) = RMDL_DownloadFirmware(wwpn_, path_->c_str());
}

void CCvnDiagMDIOSelfTest::runProcedure() {
  noteUnrun(IsDravonUsingBoardNum(board_) ? CvnCNAMDIOSelfTest(wwpn_, &results_) : RM_STATUS_ERROR_NOT_SUPPORTED);
}

void CCvnDiagTDRTest::runProcedure() {
  // Callers get the findings from the spare counters of the general record.
  _RM_TDR_RESULTS cable{};
  noteUnrun(IsDravonUsingBoardNum(board_) ? CvnCNATDRTest(wwpn_, &results_, &cable) : RM_STATUS_ERROR_NOT_SUPPORTED);
}

void CCvnDiagFTRTest::runProcedure() { Diag_RunFTRTest(board_, target_, token_, results_, route_); }

}  // namespace hbarm
