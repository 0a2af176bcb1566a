// The ECHO link service of FC-LS.
#include <hlk/pass_through.h>

#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint8_t kEchoCommand = 0x10;
constexpr uint8_t LS_RJT = 0x01;
constexpr uint8_t LS_ACC = 0x02;
constexpr size_t kPayloadOffset = 4;
constexpr uint32_t kRequestSize = 104;
constexpr int kMostSendFailures = 2;

enum RejectReason : uint8_t {
  kInvalidCommand = 1,
  kLogicalError = 3,
  kLogicalBusy = 5,
  kUnableToPerform = 9,
  kNotSupported = 11,
};

enum class Outcome { GoOn, Error, End };

class Echo {
 public:
  Echo(uint32_t board, const HBA_NAME& target, const CyclePlan& plan, rm_diag_results& results)
      : board_(board), destination_{.wwpn = target}, results_(results) {
    plan.fill(MutableBytes(request_).subspan(kPayloadOffset));
  }

  Outcome runCycle(uint32_t cycle) {
    cycle_ = cycle;
    reply_ = {};
    uint32_t length = kRequestSize;
    const uint32_t status =
        HLK_SendELSCmd(board_, &destination_, request_.data(), kRequestSize, reply_.data(), &length);
    ++live(results_.ComplCycles);
    if (status != HLK_OK) return judgeFailure(status);
    if (reply_[0] == LS_ACC) return judgeAccept(length);
    if (reply_[0] == LS_RJT) return judgeReject();
    reportUnknown();
    return Outcome::GoOn;
  }

 private:
  uint8_t reason() const { return reply_[1]; }

  void report(uint32_t status, const char* name) {
    live(results_.DiagStatus) = status;
    traceLine(LogBit::Commands, "[Diag_RunEchoTest](Reject) %s (%d). Cycle = %d\n", name, reason(), cycle_);
  }

  void reportUnknown() {
    live(results_.DiagStatus) = RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED;
    traceLine(LogBit::Commands, "[Diag_RunEchoTest](Reject) UNKNOWN ERROR!!! (%d); Cycle = %d\n", reason(), cycle_);
  }

  Outcome judgeAccept(uint32_t length) {
    if (length < kPayloadOffset ||
        !std::equal(request_.begin() + kPayloadOffset, request_.begin() + std::min(length, kRequestSize),
                    reply_.begin() + kPayloadOffset)) {
      report(RM_DIAG_STATUS_ECHO_INVALID_DATA, "RM_DIAG_STATUS_ECHO_INVALID_DATA");
      return Outcome::End;
    }
    // Earlier errors stay in CycleErrors only.
    live(results_.DiagStatus) = RM_DIAG_STATUS_PASSED;
    return Outcome::GoOn;
  }

  Outcome judgeReject() {
    ++live(results_.CycleErrors);
    switch (reason()) {
      case kLogicalError:
      case kLogicalBusy:
      case kUnableToPerform:
        report(RM_DIAG_STATUS_ERROR_ECHO_FAILED, "RM_DIAG_STATUS_ERROR_ECHO_FAILED");
        return Outcome::Error;
      case kInvalidCommand:
      case kNotSupported:
        report(RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED, "RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED");
        return Outcome::End;
      default: reportUnknown(); return Outcome::Error;
    }
  }

  Outcome judgeFailure(uint32_t status) {
    ++live(results_.CycleErrors);
    if (status == HLK_ELS_UNREACHABLE) {
      live(results_.DiagStatus) = RM_DIAG_STATUS_ECHO_TARGET_UNREACHABLE;
      traceLine(LogBit::Commands, "[Diag_RunEchoTest](Error) RM_DIAG_STATUS_ECHO_TARGET_UNREACHABLE");
      return Outcome::End;
    }
    live(results_.DiagStatus) = RM_DIAG_STATUS_ERROR_ECHO_FAILED;
    traceLine(LogBit::Commands,
              "[Diag_RunEchoTest](Error/Unknown) RM_DIAG_STATUS_ERROR_ECHO_FAILED. ReturnStat = %d, Cycle = %d\n",
              status, cycle_);
    return ++sendFailures_ < kMostSendFailures ? Outcome::Error : Outcome::End;
  }

  const uint32_t board_;
  const HLK_ELS_DEST destination_;
  rm_diag_results& results_;
  std::array<uint8_t, kRequestSize> request_{kEchoCommand};
  std::array<uint8_t, HLK_MAX_ELS_BYTES> reply_{};
  uint32_t cycle_ = 0;
  int sendFailures_ = 0;
};

}  // namespace

RM_STATUS Diag_RunEchoTest(uint32_t board, const HBA_NAME& target, const CyclePlan& plan, rm_diag_results& results) {
  traceLine(LogBit::Commands, "\n[Diag_RunEchoTest] Entered (NumCycles: %d, StopFlag: %d, Infinite: %d, Pattern: %s)\n",
            plan.cycles, plan.stopOnError, plan.infinite, plan.pattern.data());
  const ProcedureRun run(__func__, board, RM_DIAG_TEST_ECHO, results);
  if (!run) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;

  Echo echo(board, target, plan, results);
  for (CycleCounter cycle(__func__, plan, results); cycle.more(); cycle.advance()) {
    const Outcome outcome = echo.runCycle(cycle.current());
    if (outcome == Outcome::End || (outcome == Outcome::Error && plan.stopOnError)) break;
  }
  return verdictOf(results);
}

}  // namespace hbarm
