#include "api/fabric/ct_exchange.h"
#include "api/fabric/fabric_queries.h"
#include "base/status_map.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr uint16_t kFabricTraceRoute = 0x0400;
constexpr uint32_t kRequestSize = 68;
constexpr uint32_t kResponseSize = 2048;
constexpr size_t kRouteStatusAt = 40;

constexpr StatusMap kSendFailures{{{RM_STATUS_ERROR_BUSY, RM_FTR_ADAPTER_BUSY},
                                   {RM_STATUS_ERROR_NOT_VORKAD_PORT, RM_FTR_NO_ADAPTER},
                                   {RM_STATUS_ERROR_INVALID_HANDLE, RM_FTR_UNKNOWN_PORT}},
                                  /*otherwise=*/RM_FTR_FAILED};

/// By the status that the switches report.
constexpr StatusMap kRouteFailures{{{1, RM_FTR_NOT_SUPPORTED},
                                    {2, RM_FTR_NO_RESPONSE},
                                    {3, RM_FTR_TOO_MANY_HOPS},
                                    {4, RM_FTR_PORT_NOT_IN_FABRIC},
                                    {5, RM_FTR_PORT_NOT_IN_FABRIC},
                                    {6, RM_FTR_NO_COMMON_ZONE},
                                    {7, RM_FTR_NO_ROUTE},
                                    {9, RM_FTR_FABRIC_BUSY},
                                    {10, RM_FTR_FABRIC_BUSY}},
                                   /*otherwise=*/RM_FTR_FAILED};

void writeRequest(ByteWriter out, HBA_NAME source, HBA_NAME destination, uint32_t token) {
  constexpr uint32_t kRevision = 1;
  constexpr uint16_t kPortNameTag = 2;
  constexpr size_t kVendorBytes = 16;
  out.be32(kRevision);
  for (const HBA_NAME& name : {source, destination}) out.be16(kPortNameTag).be16(sizeof name).write(name);
  out.be32(token).fill(kVendorBytes).be32(RM_FTR_MAX_HOPS);
}

uint32_t readHops(ByteReader& in, _RM_DiagResultsFTR& results) {
  const uint32_t listed = in.be32();
  results.hopCount = std::min(listed, RM_FTR_MAX_HOPS);
  for (RM_FTR_HOP& hop : std::span(results.hops, results.hopCount)) {
    hop.switchName = in.read<HBA_NAME>();
    hop.domainId = in.be32();
    hop.ingressPortName = in.read<HBA_NAME>();
    hop.ingressPortNumber = in.be32();
    hop.egressPortName = in.read<HBA_NAME>();
    hop.egressPortNumber = in.be32();
  }
  return listed == results.hopCount ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t resultOfReject(const CtPreamble& answer) {
  constexpr uint8_t kAlreadyProcessing = 0xF4;
  traceLine(LogBit::Errors, "[FCTraceRoute]: ERROR - FC Trace Route Command rejected: Reason Code:%d", answer.reason);
  switch (answer.reason) {
    case kCtUnableToPerform: return answer.explanation == kAlreadyProcessing ? RM_FTR_IN_PROGRESS : RM_FTR_UNABLE;
    case kCtCommandNotSupported: return RM_FTR_NOT_SUPPORTED;
    default: return RM_STATUS_ERROR;
  }
}

}  // namespace

uint32_t FCTraceRoute(HBA_NAME source, HBA_NAME destination, uint32_t token, _RM_DiagResultsFTR* results) {
  traceLine(LogBit::Entry, "FCTraceRoute:");
  CtExchange exchange(CtKind::TraceRoute, kFabricTraceRoute, kRequestSize, kResponseSize);
  if (exchange.status() != RM_STATUS_OK) return exchange.status();
  writeRequest(exchange.payload(), source, destination, token);
  if (const RM_STATUS status = exchange.sendFrom(source)) return kSendFailures(status);

  const CtPreamble answer = exchange.answer();
  if (answer.code == kCtReject) return resultOfReject(answer);
  if (answer.code != kCtAccept) return RM_FTR_FAILED;
  ByteReader in(exchange.response(), kRouteStatusAt);
  if (const uint32_t routeStatus = in.be32()) {
    traceLine(LogBit::Errors, "[FCTraceRoute]: ERROR - FC Trace Route Command failed: STR Reject Reason:%d",
              answer.reason);
    return kRouteFailures(routeStatus);
  }
  return readHops(in, *results);
}

}  // namespace hbarm
