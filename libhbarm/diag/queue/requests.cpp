// The requests for tests and their results, each behind its feature gates.
#include "diag/feature_gates.h"
#include "diag/queue/manager.h"

namespace hbarm {
namespace {

CyclePlan planOf(uint32_t cycles, uint8_t stopOnError, uint8_t infinite = 0, const uint8_t* pattern = nullptr) {
  CyclePlan plan{.cycles = cycles, .stopOnError = stopOnError != 0, .infinite = infinite != 0};
  // The caller's text may be shorter than the field.
  for (size_t i = 0; pattern != nullptr && i < RM_DIAG_PATTERN_SIZE && pattern[i] != 0; ++i) {
    plan.pattern[i] = static_cast<char>(pattern[i]);
  }
  return plan;
}

RM_STATUS checkLoopbackGates(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, const CyclePlan& plan, bool gateConverged = true) {
  return checkListedGates(wwpn, {Feature::Comstar,
                                 {Feature::IntLoop, type == RM_DIAG_LB_INTERNAL},
                                 {Feature::ExtLoop, type == RM_DIAG_LB_EXTERNAL},
                                 {Feature::DdrDmaTest, gateConverged && type == RM_DIAG_LB_DDR_DMA},
                                 {Feature::MacLoopTest, gateConverged && type == RM_DIAG_LB_MAC},
                                 {Feature::PhyLoopTest, gateConverged && type == RM_DIAG_LB_PHY},
                                 {Feature::InfiniteTest, plan.infinite},
                                 {Feature::PatternTest, plan.hasPattern()}});
}

/// The second forms of the PCI loopback and the echo need endless runs whether one is asked for or not.
RM_STATUS checkSecondFormGates(HBA_NAME wwpn, Feature test, const CyclePlan& plan) {
  return checkListedGates(wwpn,
                          {Feature::Comstar, test, Feature::InfiniteTest, {Feature::PatternTest, plan.hasPattern()}});
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS _IntDiagInit() { return RM_STATUS_OK; }

RM_STATUS _IntDiagAvailable(HBA_NAME wwpn, uint32_t* version) { return gMainDiagnostic.DiagAvailable(wwpn, version); }

RM_STATUS _IntDiagLoopBackTest(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                               uint32_t* handle) {
  return _IntDiagLoopBackTestV2(wwpn, internal, cycles, stopOnError, handle, /*infinite=*/0, /*pattern=*/nullptr);
}

RM_STATUS _IntDiagLoopBackTestV2(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                 uint32_t* handle, uint8_t infinite, const uint8_t* pattern) {
  const RM_DIAG_LB_TYPE type = internal != 0 ? RM_DIAG_LB_INTERNAL : RM_DIAG_LB_EXTERNAL;
  return _IntDiagLoopBackTestV3(wwpn, type, cycles, stopOnError, handle, infinite, pattern);
}

RM_STATUS _IntDiagLoopBackTestV3(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint32_t cycles, uint8_t stopOnError,
                                 uint32_t* handle, uint8_t infinite, const uint8_t* pattern) {
  const CyclePlan plan = planOf(cycles, stopOnError, infinite, pattern);
  if (const RM_STATUS refusal = checkLoopbackGates(wwpn, type, plan)) return refusal;
  return gMainDiagnostic.DiagLoopBackTest(wwpn, type, plan, RM_DIAG_STATS_NONE, handle);
}

RM_STATUS _IntDiagLoopBackTestV4(HBA_NAME wwpn, const RM_DIAG_LB_PARAMS* request) {
  const CyclePlan plan = planOf(request->cycles, request->stopOnError, request->infinite, request->pattern);
  if (const RM_STATUS refusal = checkLoopbackGates(wwpn, request->type, plan, /*gateConverged=*/false)) return refusal;
  return gMainDiagnostic.DiagLoopBackTest(wwpn, request->type, plan, request->statisticsMode, request->handle);
}

RM_STATUS _IntDiagTrunkedLoopBackTest(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint8_t link, uint32_t cycles,
                                      uint8_t stopOnError, uint32_t* handle, uint8_t infinite, const uint8_t* pattern) {
  const CyclePlan plan = planOf(cycles, stopOnError, infinite, pattern);
  if (const RM_STATUS refusal = checkLoopbackGates(wwpn, type, plan)) return refusal;
  return gMainDiagnostic.DiagTrunkedLoopBackTest(wwpn, type, link, plan, handle);
}

RM_STATUS _IntDiagPciLoopBackTest(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle) {
  if (const RM_STATUS refusal = checkListedGates(wwpn, {Feature::Comstar, Feature::PciLoop})) return refusal;
  return gMainDiagnostic.DiagPciLoopBackTest(wwpn, planOf(cycles, stopOnError), handle);
}

RM_STATUS _IntDiagPciLoopBackTestV2(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                                    uint8_t infinite, const uint8_t* pattern) {
  const CyclePlan plan = planOf(cycles, stopOnError, infinite, pattern);
  if (const RM_STATUS refusal = checkSecondFormGates(wwpn, Feature::PciLoop, plan)) return refusal;
  return gMainDiagnostic.DiagPciLoopBackTest(wwpn, plan, handle);
}

RM_STATUS _IntDiagEchoTest(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError, uint32_t* handle) {
  if (const RM_STATUS refusal = checkListedGates(wwpn, {Feature::Comstar, Feature::EchoTest})) return refusal;
  return gMainDiagnostic.DiagEchoTest(wwpn, target, planOf(cycles, stopOnError), handle);
}

RM_STATUS _IntDiagEchoTestV2(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                             uint8_t infinite, const uint8_t* pattern) {
  const CyclePlan plan = planOf(cycles, stopOnError, infinite, pattern);
  if (const RM_STATUS refusal = checkSecondFormGates(wwpn, Feature::EchoTest, plan)) return refusal;
  return gMainDiagnostic.DiagEchoTest(wwpn, target, plan, handle);
}

RM_STATUS _IntDiagRunPOST(HBA_NAME wwpn, uint32_t* handle) {
  if (const RM_STATUS refusal = checkGates(wwpn, {Feature::Comstar, Feature::PostTest})) return refusal;
  return gMainDiagnostic.DiagRunPOST(wwpn, handle);
}

RM_STATUS _IntDiagRunMDIOSelfTest(HBA_NAME wwpn, uint32_t* handle) {
  if (const RM_STATUS refusal = checkGates(wwpn, {Feature::MdioTest})) return refusal;
  return gMainDiagnostic.DiagRunMDIOSelfTest(wwpn, handle);
}

RM_STATUS _IntDiagRunTDRTest(HBA_NAME wwpn, uint32_t* handle, void* /*unused*/) {
  if (const RM_STATUS refusal = checkGates(wwpn, {Feature::TdrTest})) return refusal;
  return gMainDiagnostic.DiagRunTDRTest(wwpn, handle);
}

RM_STATUS _IntDiagRunFTRTest(HBA_NAME wwpn, HBA_NAME target, uint32_t* handle) {
  if (const RM_STATUS refusal = checkGates(wwpn, {Feature::Sli4Fc})) return refusal;
  return gMainDiagnostic.DiagRunFTRTest(wwpn, target, handle);
}

RM_STATUS _IntDiagDownloadFW(HBA_NAME wwpn, const char* path, uint32_t /*flags*/, uint32_t* handle) {
  return gMainDiagnostic.DiagDownloadFW(wwpn, path, handle);
}

RM_STATUS _IntDiagGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results) {
  return gMainDiagnostic.DiagGetResults(wwpn, handle, *results);
}

RM_STATUS _IntFTRGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results, _RM_DiagResultsFTR* route) {
  return gMainDiagnostic.FTRGetResults(wwpn, handle, *results, *route);
}

RM_STATUS _IntDiagGetPortStatResults(HBA_NAME wwpn, uint32_t handle, HBA_PORTSTATISTICS* statistics,
                                     RM_ADDL_HBA_STATISTICS* extra) {
  return gMainDiagnostic.DiagGetPortStatResults(wwpn, handle, statistics, extra);
}

RM_STATUS _IntDiagCancelDiagnostic(HBA_NAME wwpn, uint32_t handle) {
  return gMainDiagnostic.CancelDiagnostic(wwpn, handle);
}
