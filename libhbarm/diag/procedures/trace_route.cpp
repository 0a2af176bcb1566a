#include <hlk/pass_through.h>

#include "api/fabric/ct_exchange.h"
#include "api/fabric/fabric_queries.h"
#include "base/buffer.h"
#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

// A request arrives in the wire's order.
constexpr size_t kOptionsOffset = 6;
constexpr size_t kCommandOffset = 8;
constexpr uint8_t kHasExtendedPreamble = 0x20;
constexpr uint8_t kHasVendorPreamble = 0x04;
constexpr size_t kExtendedPreambleSize = 88;
constexpr size_t kVendorPreambleSize = 136;
constexpr uint16_t kTraceRouteCommand = 0x7FFB;

constexpr size_t kResponseBufferSize = 16384;
constexpr CtPreamble kAccept{.revision = 3, .gsSubtype = 0x01, .gsType = 0xFA, .code = kCtAccept};

bool carriesToken(Bytes request, uint32_t token) {
  ByteReader in(request);
  const uint8_t options = in.at(kOptionsOffset).u8();
  const uint16_t command = in.at(kCommandOffset).be16();
  in.at(sizeof(CtPreamble));
  if ((options & kHasExtendedPreamble) != 0) in.skip(kExtendedPreambleSize);
  if ((options & kHasVendorPreamble) != 0) in.skip(kVendorPreambleSize);
  const uint32_t carried = in.skip(sizeof(uint32_t)).be32();
  return in.ok() && command == kTraceRouteCommand && carried == token;
}

}  // namespace

RM_STATUS Diag_RunFTRTest(uint32_t board, const HBA_NAME& target, uint32_t token, rm_diag_results& results,
                          _RM_DiagResultsFTR& route) {
  traceLine(LogBit::Commands, "\n[Diag_RunFTRTest] Entered\n");
  HBA_NAME wwpn{};
  if (const RM_STATUS status = CvnGetWwpn(board, &wwpn)) {
    live(results.DiagStatus) = RM_DIAG_STATUS_FAILED;
    return status;
  }
  const ProcedureRun run(__func__, board, RM_DIAG_TEST_FTR, results);
  if (!run) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;

  const uint32_t outcome = cancelRequested(results) ? RM_DIAG_STATUS_FAILED : FCTraceRoute(wwpn, target, token, &route);
  live(results.DiagStatus) = cancelRequested(results) ? RM_DIAG_STATUS_FAILED : outcome;
  return RM_STATUS_OK;
}

}  // namespace hbarm

using namespace hbarm;

void FTR_CTCallback(uint32_t board, uint16_t gsType, const void* command, uint32_t size, uint32_t tag,
                    const RM_FTR_CONTEXT* context) {
  traceLine(LogBit::Entry, "\n");
  traceLine(LogBit::Entry, "EPT: FTR_CTCallback: ");
  traceText(LogBit::Entry, "hba=%08x, gsType=%04x, pCmd=%08lx, cSize=%08x, tag=%08x, cxt=%08lx", board, gsType,
            reinterpret_cast<uintptr_t>(command), size, tag, reinterpret_cast<uintptr_t>(context));
  if (carriesToken(bytesAt(command, size), context->token)) *context->matched = 1;

  Buffer response(kResponseBufferSize);
  if (!response) return rm_fprintf(LogFp, "Failed to allocate response buffer\n");
  ByteWriter(response.bytes()).write(kAccept);
  SendMgmtResponse(board, response.data(), sizeof kAccept, tag);
}
