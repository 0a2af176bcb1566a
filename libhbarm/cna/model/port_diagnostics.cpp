// The diagnostic tests of a physical port. They run on a worker thread, while another may ask for a cancel.
#include <hbarm/mal/controller.h>

#include "base/status_map.h"
#include "base/text.h"
#include "cna/model/adapter.h"
#include "cna/model/cache_lock.h"
#include "mal/diagnostics.h"
#include "runtime/convert.h"
#include "runtime/threads/live_results.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {
namespace {

constexpr size_t kPatternSize = 8;
constexpr uint32_t kCyclesOfEndlessPass = 10000;

/// A test is cut into chunks so that a cancel is seen soon and no request to the provider takes long.
struct LoopbackKind {
  RM_DIAG_TEST test;
  const char* name;
  uint8_t loopback;  ///< 0: the DMA test, which loops through no port.
  uint32_t byteCount;
  int32_t chunkCycles;
};

constexpr LoopbackKind kLoopbackKinds[] = {
    {RM_DIAG_TEST_DDR_DMA, "HostToDDRDMA", 0, 4096, 500},
    {RM_DIAG_TEST_MAC_LOOPBACK, "MACLoopback", MAL_LOOPBACK_MAC, 4056, 500},
    {RM_DIAG_TEST_PHY_LOOPBACK, "PHYLoopback", MAL_LOOPBACK_PHY, 8192, 2500},
    {RM_DIAG_TEST_EXTERNAL_LOOPBACK, "ExternalLoopback", MAL_LOOPBACK_ONE_PORT, 8192, 2500},
};

const LoopbackKind* kindOf(RM_DIAG_TEST test) {
  for (const LoopbackKind& kind : kLoopbackKinds) {
    if (kind.test == test) return &kind;
  }
  return nullptr;
}

void expandPattern(std::span<char, kPatternSize> pattern) {
  const size_t length = textOf(pattern).size();
  if (length == 0) {
    fillText(pattern, "12345678");
  } else if (length <= 2) {
    for (size_t i = length; i < pattern.size(); ++i) pattern[i] = pattern[i - length];
  }
}

class LoopbackRun {
 public:
  LoopbackRun(const CnaPort& port, const LoopbackKind* kind, rm_diag_results& results)
      : port_(port), kind_(kind), results_(results) {}

  RM_STATUS run(uint32_t cycles, uint32_t stopOnErrors, bool endless, const char* pattern) {
    enterState(results_, RM_DIAG_STATE_RUNNING);
    uint32_t remaining = endless ? kCyclesOfEndlessPass : cycles;
    while (remaining > 0 && !cancelled()) {
      if (kind_ == nullptr) {
        live(results_.DiagStatus) = RM_DIAG_STATUS_ERROR_UNKNOWN_TEST;
        ++live(results_.CycleErrors);
        break;
      }
      const uint32_t chunk =
          std::min(remaining, static_cast<uint32_t>(Convert::GenerateRandomNear(kind_->chunkCycles)));
      remaining -= chunk;
      lastStatus_ = runChunk(chunk, stopOnErrors, pattern);
      account(chunk, stopOnErrors != 0);
      if (lastStatus_ != RM_STATUS_OK && request_.StopOnErrors != 0) break;
      if (endless && remaining == 0) {
        remaining = kCyclesOfEndlessPass;
        ++passes_;
      }
    }
    logOutcome();
    return outcome();
  }

 private:
  bool cancelled() const { return cancelRequested(results_); }
  RM_STATUS outcome() const { return anyPassed_ && !anyFailed_ ? RM_STATUS_OK : RM_STATUS_ERROR; }

  RM_STATUS runChunk(uint32_t cycles, uint32_t stopOnErrors, const char* pattern) {
    request_.RunTest = 1;
    request_.StopOnErrors = static_cast<uint8_t>(stopOnErrors);
    request_.LBTest = kind_->loopback;
    request_.ByteCount = kind_->byteCount;
    request_.NumCycles = cycles;
    std::copy_n(pattern, kPatternSize, request_.TestPattern);
    const MAL_TAG controller = port_.Adapter->GetHandle();
    if (kind_->loopback == 0) return RunZARIDmaTest(controller, &request_);
    return RunZARINWLoopbackTest(controller, portNumber(), &request_);
  }

  uint8_t portNumber() const {
    const CacheLock lock;
    return static_cast<uint8_t>(port_.PortNumber);
  }

  void account(uint32_t cycles, bool stopOnErrors) {
    if (lastStatus_ == RM_STATUS_OK) {
      anyPassed_ = true;
      live(results_.ComplCycles) += cycles;
      if (!anyFailed_) live(results_.DiagStatus) = RM_DIAG_STATUS_PASSED;
    } else {
      anyFailed_ = true;
      live(results_.CycleErrors) += results_.CycleErrors == 0 && !stopOnErrors ? cycles : 1;
      live(results_.DiagStatus) = failure();
    }
    live(results_.CycleErrors) += request_.ErrorCycles;
    live(results_.DataMiscompares) += request_.DataMiscompares;
    live(results_.RecvErrors) += request_.RecvErrors;
    live(results_.XmitErrors) += request_.XmitErrors;
  }

  uint32_t failure() const {
    if (request_.RecvErrors != 0 || request_.DataMiscompares != 0) return RM_DIAG_STATUS_ERROR_MISCOMPARE;
    return request_.XmitErrors != 0 ? RM_DIAG_STATUS_ERROR_TRANSMIT : RM_DIAG_STATUS_FAILED;
  }

  void logOutcome() const {
    const BoardLog log = port_.FeatureLog;
    if (cancelled()) log.entry("[CNALoopback]pResults->DiagState == RM_DIAG_STATE_CANCELING. Canceling test...");
    log.entry(
        "[CNALoopback] returnStat= %u .rmStatus= %u .BigLoopCount=%u\n\n"
        "   ZARI_DiagCtl.ComplCycles=%u\n"
        "   ZARI_DiagCtl.ErrorCycles=%u\n"
        "   ZARI_DiagCtl.DataMiscompares=%u\n"
        "   ZARI_DiagCtl.RecvErrors=%u\n"
        "   ZARI_DiagCtl.XmitErrors=%u\n"
        "   ZARI_DiagCtl.ByteCount=%u\n"
        "   ZARI_DiagCtl.TestPattern=%.8s\n"
        "   ZARI_DiagCtl.LBTest=%x\n"
        "   ZARI_DiagCtl.RunTest=%x\n",
        lastStatus_, outcome(), passes_, request_.ComplCycles, request_.ErrorCycles, request_.DataMiscompares,
        request_.RecvErrors, request_.XmitErrors, request_.ByteCount, request_.TestPattern, request_.LBTest,
        request_.RunTest);
    log.entry(
        "   pResults->DiagStatus=%u\n"
        "   pResults->DiagState=%u\n"
        "   pResults->DiagTest=%u\n"
        "   pResults->ComplCycles=%u\n"
        "   pResults->CycleErrors=%u\n"
        "   pResults->DataMiscompares=%u\n"
        "   pResults->RecvErrors=%u\n"
        "   pResults->XmitErrors=%u\n"
        "   pResults->AddlErrInfo=%u\n"
        "   pResults->TimeToExecute=%u\n",
        results_.DiagStatus, live(results_.DiagState).load(), results_.DiagTest, results_.ComplCycles,
        results_.CycleErrors, results_.DataMiscompares, results_.RecvErrors, results_.XmitErrors, results_.AddlErrInfo,
        results_.TimeToExecute);
  }

  const CnaPort& port_;
  const LoopbackKind* kind_;  ///< Null for a test that converged ports do not have.
  rm_diag_results& results_;
  MAL_DIAG_TEST_PARAMS request_{};
  RM_STATUS lastStatus_ = RM_STATUS_OK;
  uint32_t passes_ = 0;
  bool anyPassed_ = false;
  bool anyFailed_ = false;
};

}  // namespace

RM_STATUS CnaPort::CNALoopback(RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite,
                               char* pattern, rm_diag_results* results) const {
  if (pattern == nullptr || results == nullptr) return RM_STATUS_ERROR;
  const LoopbackKind* kind = kindOf(test);
  FeatureLog.comment("CNALoopback. TestType= %u(%s) .Time: %s", test, kind != nullptr ? kind->name : "Unknown",
                     HBAFeatureLogFile::todayDate().c_str());
  const std::string name = [this] {
    const CacheLock lock;
    return wwnText(FCoEWWPN);
  }();
  FeatureLog.entry(
      "[CNALoopback] ObjectPort/MAC: %s\n"
      "   qzTag=0x%x , portTag=0x%x\n"
      "   NumCycles=%u ,StopOnErrors=%u ,Infinite=%u ,Pattern=%.8s",
      name.c_str(), Adapter->GetHandle(), PortTag, cycles, stopOnErrors, infinite, pattern);
  expandPattern(std::span<char, kPatternSize>(pattern, kPatternSize));
  return LoopbackRun(*this, kind, *results).run(cycles, stopOnErrors, infinite != 0, pattern);
}

RM_STATUS CnaPort::CNAMDIOSelfTest(rm_diag_results* results) const {
  constexpr uint32_t kPhyPassed = 0, kPhyFailed = 1, kPhyIncomplete = 4;
  constexpr StatusMap kVerdicts{{{kPhyPassed, RM_DIAG_STATUS_PASSED},
                                 {kPhyFailed, RM_DIAG_STATUS_ERROR_MDIO_FAILED},
                                 {kPhyIncomplete, RM_DIAG_STATUS_ERROR_MDIO_INCOMPLETE}},
                                /*otherwise=*/RM_DIAG_STATUS_FAILED};
  live(results->DiagStatus) = RM_DIAG_STATUS_FAILED;
  FeatureLog.entry("PhysicalPort::CNAMDIOSelfTest(): executing...");
  uint32_t verdict = 0;
  if (const RM_STATUS status = RunMDIOSelfTest(PortTag, &verdict)) return status;
  live(results->DiagStatus) = kVerdicts(verdict);
  return RM_STATUS_OK;
}

RM_STATUS CnaPort::CNATDRTest(rm_diag_results* results, _RM_TDR_RESULTS* tdr) const {
  if (tdr == nullptr) return RM_STATUS_ERROR;
  *tdr = {};
  live(results->DiagStatus) = RM_DIAG_STATUS_FAILED;
  FeatureLog.entry("PortDiscoConfig::CNATDRTest(): executing...");
  MAL_TDR_RESULT found{};
  if (const RM_STATUS status = RunTDRTest(PortTag, &found)) {
    FeatureLog.entry("PortDiscoConfig::CNATDRTest(): RunTDRTest() returned %u", status);
    return status;
  }
  *tdr = {{static_cast<uint8_t>(found.PairAResult), static_cast<uint8_t>(found.PairBResult),
           static_cast<uint8_t>(found.PairCResult), static_cast<uint8_t>(found.PairDResult)},
          {found.PairALengthEstimation, found.PairBLengthEstimation, found.PairCLengthEstimation,
           found.PairDLengthEstimation}};

  // A caller that polls gets only the general record, so the findings travel in its spare counters.
  live(results->AddlErrInfo) = ByteReader(tdr->PairResult).le32();
  live(results->CycleErrors) = found.PairALengthEstimation;
  live(results->XmitErrors) = found.PairBLengthEstimation;
  live(results->RecvErrors) = found.PairCLengthEstimation;
  live(results->DataMiscompares) = found.PairDLengthEstimation;
  live(results->DiagStatus) = RM_DIAG_STATUS_PASSED;
  return RM_STATUS_OK;
}

}  // namespace hbarm
