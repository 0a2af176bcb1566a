#include <hlk/diagnostics.h>
#include <hlk/raw_access.h>

#include "adapter/mailbox/commands.h"
#include "base/buffer.h"
#include "base/status_map.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/log.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

constexpr uint32_t kTransferSize = 4096;
constexpr uint32_t kConfigTimeout = 15;
constexpr uint32_t kNotReadyPause = 2 * kSecond;

constexpr StatusMap kTransferFailures{
    {{HLK_LOOPBACK_NO_LINK, RM_DIAG_STATUS_ERROR_TRANSMIT}, {HLK_LOOPBACK_BUSY, RM_DIAG_STATUS_ERROR_BUSY}},
    /*otherwise=*/RM_DIAG_STATUS_FAILED};

class Loopback {
 public:
  Loopback(uint32_t board, bool internal, const CyclePlan& plan, rm_diag_results& results)
      : board_(board), internal_(internal), plan_(plan), results_(results), linkMode_(results.TrunkLink != 0) {}

  void run(uint32_t statisticsMode, PortCounters* counters) {
    if (linkMode_) {
      runOnLink();
    } else if (configurePort() && allocateBuffers()) {
      runCaptured(statisticsMode, counters);
    }
    if (const uint32_t status = HLK_EndLoopback(board_)) {
      traceLine(LogBit::Commands, "[Diag_RunLoopbackTest] (EndTest) HLK_EndLoopback failed. Status = %d\n", status);
    }
  }

 private:
  /// How far a board that is not ready for its first transfer has been humoured.
  enum RetryPhase { kUntried = 0, kWaited = 1, kReconfigured = 2 };

  uint32_t mode() const { return internal_ ? HLK_LOOPBACK_INTERNAL : HLK_LOOPBACK_EXTERNAL; }
  void setStatus(uint32_t status) { live(results_.DiagStatus) = status; }

  uint32_t logIfRefused(uint32_t status) const {
    if (status == HLK_OK) return status;
    traceLine(LogBit::Commands,
              "[Diag_RunLoopbackTest] HLK_ConfigLoopback failed (Status = %d, TestType = %d). Retrying...\n", status,
              internal_);
    return status;
  }

  bool configurePort() {
    return logIfRefused(HLK_ConfigLoopback(board_, mode(), kConfigTimeout)) == HLK_OK || RetryConfigLoopback();
  }

  /// The driver takes the link's number where it otherwise takes a speed.
  uint32_t configureLink(uint32_t mode) const {
    return HLK_ConfigLoopbackV2(board_, results_.TrunkLink, mode, kConfigTimeout);
  }

  void runOnLink() {
    --live(results_.TrunkLink);
    if (const uint32_t status = logIfRefused(configureLink(mode()))) {
      setStatus(status == HLK_LOOPBACK_TIMEOUT ? RM_DIAG_STATUS_ERROR_TIMEOUT : RM_DIAG_STATUS_FAILED);
    } else if (!allocateBuffers() || !runCycles()) {
      return;
    }

    if (logIfRefused(configureLink(HLK_LOOPBACK_NONE)) == HLK_OK) return;
    const uint32_t verdict = results_.DiagStatus;
    RetryConfigLoopback();
    if (verdict != RM_DIAG_STATUS_PASSED) setStatus(verdict);
  }

  bool allocateBuffers() {
    transmit_ = Buffer(kTransferSize);
    receive_ = Buffer(kTransferSize);
    if (!transmit_ || !receive_) {
      LogMessage(LogFp, !transmit_ ? "[Diag_RunLoopbackTest] Failed to malloc XmitBuf. Returning...\n"
                                   : "[Diag_RunLoopbackTest] Failed to malloc RcvBuf. Returning...\n");
      setStatus(RM_DIAG_STATUS_FAILED);
      return false;
    }
    plan_.fill(transmit_.bytes());
    return true;
  }

  void runCaptured(uint32_t statisticsMode, PortCounters* counters) {
    PortCounters before;
    if (statisticsMode == RM_DIAG_STATS_DIFFERENCE) Diag_GetPortStatistics(board_, before);
    if (statisticsMode == RM_DIAG_STATS_CLEARED) ResetPortStatistics(board_);
    runCycles();
    if (statisticsMode == RM_DIAG_STATS_NONE) return;
    if (Diag_GetPortStatistics(board_, *counters) == RM_STATUS_OK) Diag_GetDifferenceStatistics(*counters, before);
  }

  /// False when the run is abandoned, rather than ended.
  bool runCycles() {
    for (CycleCounter cycle("Diag_RunLoopbackTest", plan_, results_, internal_); cycle.more();) {
      const uint32_t status = transfer();
      if (status == HLK_ERROR && cycle.current() == 0) {
        traceLine(LogBit::Commands, "[Diag_RunLoopbackTest] (RunTest) First cycle. Board not ready. Retrying#%d...\n",
                  phase_);
        if (phase_ != kReconfigured) {
          live(results_.ComplCycles) = 0;
          if (!prepareRetry()) return false;
          continue;
        }
      }
      ++live(results_.ComplCycles);
      if (status != HLK_OK) {
        countFailure(status, cycle.current());
        if (plan_.stopOnError) break;
      } else if (!cameBackIntact(cycle.current()) && plan_.stopOnError) {
        return false;
      }
      cycle.advance();
    }
    return true;
  }

  uint32_t transfer() {
    std::fill(receive_.begin(), receive_.end(), 0);
    const HLK_LOOPBACK test{kTransferSize, transmit_.data(), receive_.data()};
    return HLK_RunLoopbackTest(board_, &test);
  }

  bool prepareRetry() {
    if (phase_ == kUntried) {
      cvn_usleep(kNotReadyPause);
      phase_ = kWaited;
      return true;
    }
    phase_ = kReconfigured;
    if (RetryConfigLoopback()) return true;
    traceLine(LogBit::Commands,
              "[Diag_RunLoopbackTest] (RunTest) RetryConfigLoopback failed. (RetryFlag == 1). Returning...\n");
    setStatus(RM_DIAG_STATUS_FAILED);
    return false;
  }

  void countFailure(uint32_t status, uint32_t cycle) {
    traceLine(LogBit::Commands, "[Diag_RunLoopbackTest] (RunTest) Error: Status = %d. TestType: %d. Cycle = %d.\n",
              status, internal_, cycle);
    ++live(results_.CycleErrors);
    if (status == HLK_LOOPBACK_NO_LINK) ++live(results_.XmitErrors);
    setStatus(kTransferFailures(status));
  }

  bool cameBackIntact(uint32_t cycle) {
    const auto [sent, received] = std::mismatch(transmit_.begin(), transmit_.end(), receive_.begin());
    if (sent == transmit_.end()) return true;
    const auto index = static_cast<int>(sent - transmit_.begin());
    traceLine(LogBit::Commands, "[Diag_RunLoopbackTest] (RunTest) Error: Data mis-compare. Cycle: %d, Byte index: %d\n",
              cycle, index);
    traceLine(LogBit::Commands, "\tRcvBuf[%d] = %x,\tXmitBuf[%d] = %x\n", index, *received, index, *sent);
    rm_printf("\nDiag_RunLoopbackTest: Error: Data mis-compare.");
    ++live(results_.CycleErrors);
    ++live(results_.RecvErrors);
    setStatus(RM_DIAG_STATUS_ERROR_MISCOMPARE);
    return false;
  }

  /// Tries ever harder: after an end of loopback, then after a reset. True when the port is in loopback.
  bool RetryConfigLoopback() {
    traceLine(LogBit::Commands, "[RetryConfigLoopback] Calling HLK_EndLoopback...\n");
    if (const uint32_t status = HLK_EndLoopback(board_)) {
      logRetry("HLK_EndLoopback failed", status, " Trying HLK_ResetAdapter...");
      if (!resetForRetry()) return false;
    }

    traceLine(LogBit::Commands, "[RetryConfigLoopback] Calling HLK_ConfigLoopback...\n");
    const uint32_t first = reconfigure();
    if (first == HLK_OK) return true;
    logRetry("HLK_ConfigLoopback failed", first, " Trying reset and retry...");
    if (results_.TrunkLink != 0 && first == HLK_LOOPBACK_TIMEOUT) setStatus(RM_DIAG_STATUS_ERROR_TIMEOUT);
    if (!resetForRetry()) return false;

    const uint32_t second = reconfigure();
    if (second == HLK_OK) return true;
    logRetry("HLK_ConfigLoopback failed.", second, "");
    const bool timedOut = second == HLK_LOOPBACK_TIMEOUT || results_.DiagStatus == RM_DIAG_STATUS_ERROR_TIMEOUT;
    setStatus(timedOut ? RM_DIAG_STATUS_ERROR_TIMEOUT : RM_DIAG_STATUS_FAILED);
    HLK_ResetAdapter(board_, HLK_RESET_ADAPTER);
    return false;
  }

  uint32_t reconfigure() {
    const uint32_t status =
        results_.TrunkLink != 0 ? configureLink(mode()) : HLK_ConfigLoopback(board_, mode(), kConfigTimeout);
    if (status == HLK_OK) setStatus(RM_DIAG_STATUS_PASSED);
    return status;
  }

  bool resetForRetry() {
    const uint32_t status = HLK_ResetAdapter(board_, HLK_RESET_ADAPTER);
    if (status == HLK_OK) return true;
    logRetry("HLK_ResetAdapter failed", status, " Returning...");
    setStatus(RM_DIAG_STATUS_FAILED);
    return false;
  }

  void logRetry(const char* event, uint32_t status, const char* next) const {
    traceLine(LogBit::Commands, "[RetryConfigLoopback] %s (Status=%d, TestType=%d).%s\n", event, status, internal_,
              next);
  }

  const uint32_t board_;
  const bool internal_;
  const CyclePlan& plan_;
  rm_diag_results& results_;
  const bool linkMode_;
  RetryPhase phase_ = kUntried;
  Buffer transmit_;
  Buffer receive_;
};

}  // namespace

RM_STATUS Diag_RunLoopbackTest(uint32_t board, bool internal, const CyclePlan& plan, rm_diag_results& results,
                               uint32_t statisticsMode, PortCounters* counters) {
  traceLine(LogBit::Commands,
            "[Diag_RunLoopbackTest] Entered (TestType: %d, NumCycles: %d, StopFlag: %d, Infinite: %d, Pattern: %s)\n",
            internal, plan.cycles, plan.stopOnError, plan.infinite, plan.pattern.data());
  const ProcedureRun run(__func__, board, RM_DIAG_TEST_FC_LOOPBACK, results);
  if (!run) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;
  Loopback(board, internal, plan, results).run(statisticsMode, counters);
  return verdictOf(results);
}

}  // namespace hbarm
