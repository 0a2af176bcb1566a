#include <hbarm/diagnostics.h>

#include "api/attributes/statistics_list.h"
#include "api/entry/frame.h"
#include "api/port/trunking.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

void copyPhase(const RM_DPORT_PHASE& from, RM_DPORT_PHASE& to) {
  const bool withErrors = (from.Err & RM_DPORT_PHASE_ERR) != 0;
  to.PhaseResult = from.PhaseResult;
  to.Phase = from.Phase;
  to.Err = (to.Err & ~RM_DPORT_PHASE_ERR) | (from.Err & RM_DPORT_PHASE_ERR);
  to.PhaseLatency = from.PhaseLatency;
  if (withErrors) to.RemDetErrs = from.RemDetErrs;
}

/// What a D_Port test does not report stays as the caller had it.
void copyDPortResults(const _RM_DIAG_RESULTS_DPORT& from, _RM_DIAG_RESULTS_DPORT& to) {
  copyBytes(mutableBytesOf(to.header), bytesOf(from.header).first(offsetof(rm_diag_results, TrunkLink)));
  to.OverallTestResult = from.OverallTestResult;
  to.NumPhases = from.NumPhases;
  to.RoundTripLatency = from.RoundTripLatency;
  to.LinkDistance = from.LinkDistance;
  to.FrameSize = from.FrameSize;
  to.BuffersRequired = from.BuffersRequired;
  for (size_t i = 0; i < std::min<size_t>(from.NumPhases, RM_DPORT_MAX_PHASES); ++i)
    copyPhase(from.phases[i], to.phases[i]);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS LRM_DiagLoopBackTest(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                               uint32_t* handle) {
  return _IntDiagLoopBackTest(wwpn, internal, cycles, stopOnError, handle);
}

RM_STATUS LRM_DiagLoopBackTestV2(HBA_NAME wwpn, uint8_t internal, uint32_t cycles, uint8_t stopOnError,
                                 uint32_t* handle, uint8_t infinite, const uint8_t* pattern) {
  return _IntDiagLoopBackTestV2(wwpn, internal, cycles, stopOnError, handle, infinite, pattern);
}

RM_STATUS LRM_DiagLoopBackTestV3(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint32_t cycles, uint8_t stopOnError,
                                 uint32_t* handle, uint8_t infinite, const uint8_t* pattern) {
  return _IntDiagLoopBackTestV3(wwpn, type, cycles, stopOnError, handle, infinite, pattern);
}

RM_STATUS LRM_DiagLoopBackTestV4(HBA_NAME wwpn, const RM_DIAG_LB_PARAMS* request) {
  return _IntDiagLoopBackTestV4(wwpn, request);
}

RM_STATUS LRM_DiagPciLoopBackTest(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle) {
  return _IntDiagPciLoopBackTest(wwpn, cycles, stopOnError, handle);
}

RM_STATUS LRM_DiagPciLoopBackTestV2(HBA_NAME wwpn, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                                    uint8_t infinite, const uint8_t* pattern) {
  return _IntDiagPciLoopBackTestV2(wwpn, cycles, stopOnError, handle, infinite, pattern);
}

RM_STATUS LRM_DiagEchoTest(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError, uint32_t* handle) {
  return _IntDiagEchoTest(wwpn, target, cycles, stopOnError, handle);
}

RM_STATUS LRM_DiagEchoTestV2(HBA_NAME wwpn, HBA_NAME target, uint32_t cycles, uint8_t stopOnError, uint32_t* handle,
                             uint8_t infinite, const uint8_t* pattern) {
  return _IntDiagEchoTestV2(wwpn, target, cycles, stopOnError, handle, infinite, pattern);
}

RM_STATUS LRM_DiagRunPOST(HBA_NAME wwpn, uint32_t* handle) { return _IntDiagRunPOST(wwpn, handle); }

RM_STATUS LRM_DiagMDIOSelfTest(HBA_NAME wwpn, uint32_t* handle) { return _IntDiagRunMDIOSelfTest(wwpn, handle); }

RM_STATUS LRM_DiagRunTDR(HBA_NAME wwpn, uint32_t* handle, void* unused) {
  return _IntDiagRunTDRTest(wwpn, handle, unused);
}

RM_STATUS LRM_DiagRunFTR(HBA_NAME wwpn, HBA_NAME target, uint32_t* handle) {
  return _IntDiagRunFTRTest(wwpn, target, handle);
}

RM_STATUS LRM_DiagGetResults(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results) {
  return _IntDiagGetResults(wwpn, handle, results);
}

RM_STATUS LRM_DiagGetResultsFTR(HBA_NAME wwpn, uint32_t handle, rm_diag_results* results, _RM_DiagResultsFTR* route) {
  return _IntFTRGetResults(wwpn, handle, results, route);
}

RM_STATUS LRM_DiagCancelDiagnostic(HBA_NAME wwpn, uint32_t handle) { return _IntDiagCancelDiagnostic(wwpn, handle); }

RM_STATUS LRM_DiagTrunkedLoopBackTest(HBA_NAME wwpn, RM_DIAG_LB_TYPE type, uint8_t link, uint32_t cycles,
                                      uint8_t stopOnError, uint32_t* handle, uint32_t infinite,
                                      const uint8_t* pattern) {
  const auto adapterLink = static_cast<uint8_t>(link + firstTrunkLink(CvnGetBoardNumber(wwpn)));
  return _IntDiagTrunkedLoopBackTest(wwpn, type, adapterLink, cycles, stopOnError, handle, infinite != 0, pattern);
}

RM_STATUS LRM_GetDiagLBPortStats(HBA_NAME wwpn, uint32_t handle, RM_ATTR_LIST* list, uint32_t* size) {
  HBA_PORTSTATISTICS standard{};
  RM_ADDL_HBA_STATISTICS extra{};
  if (const RM_STATUS status = _IntDiagGetPortStatResults(wwpn, handle, &standard, &extra)) return status;
  return fillAttributeList(list, size,
                           [&](AttributeWriter& out) { return buildCapturedStatistics(out, standard, extra); });
}

RM_STATUS LRM_DiagDPortTest(HBA_NAME wwpn, uint32_t /*unused*/, uint32_t* handle) {
  const RM_STATUS status = _IntDiagRunDPort(wwpn, handle);
  cvn_usleep(kSecond);
  return status;
}

RM_STATUS LRM_DiagGetResultsDPort(HBA_NAME wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results) {
  _RM_DIAG_RESULTS_DPORT collected{};
  const RM_STATUS status = _IntDPortGetResults(wwpn, handle, &collected);
  if (status == RM_STATUS_OK) copyDPortResults(collected, *results);
  return status;
}
