/*
 * Sends commands to the FCoE ASIC through the HLK pass-through and folds two results, the delivery
 * code of that call and the status word that opens the response, into one RM_STATUS.
 * sendKettorCommand packs a code and its arguments for sendKettorRequest, which, like askKettor,
 * ends in IssueKettorCommand; that one converts the request, sends it and judges the answer. The
 * conversion is done in place, so on a host that swaps, a buffer must be refilled before it is
 * sent again.
 */
#include "cna/kettor/transport.h"

#include <hlk/pass_through.h>

#include <array>
#include <cstdarg>

#include "runtime/byte_order.h"
#include "runtime/log.h"
#include "runtime/tracing/hex_dump.h"

namespace hbarm {
namespace {

// A request of up to 128 bytes is dumped whole, as size / 4 words; a longer one shows just its
// first 8 words.
constexpr size_t kLongestTracedWhole = 128;
constexpr uint32_t kWordsTracedOfLong = 8;
constexpr size_t kLongestNumericRequest = 3 + RM_KETTOR_MAX_WRITE_WORDS;

uintptr_t addressOf(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

void traceRequest(uint32_t board, Bytes request, const void* response, const uint32_t* responseLength) {
  if (!logging(LogBit::Kettor)) return;
  const auto size = static_cast<uint32_t>(request.size());
  rm_printf("\n\nCalling HLK_SendKettorCommand:");
  rm_printf("\nArgs: b=%d, pC=%08lx, CS=%x, pR=%08lx, pRS=%08lx", board, addressOf(request.data()), size,
            addressOf(response), addressOf(responseLength));
  rm_printf("\nCommand Buffer:");
  DumpWords(request.data(), size > kLongestTracedWhole ? kWordsTracedOfLong : size / 4);
  rm_printf("\n");
}

void traceResponse(Bytes response) {
  if (!logging(LogBit::Kettor)) return;
  rm_printf("\nResponse Buffer direct from HLK call, unswappped:");
  DumpWords(response.data(), static_cast<uint32_t>(response.size() / 4));
}

// Lets a refused SetMode or Reset pass as success while the debug bit is set; the caller still
// traces the ASIC's status.
bool isRefusalIgnored(KettorCode code) {
  if (!debugging(DebugBit::IgnoreKettorModeErrors)) return false;
  if (code != KettorCode::SetMode && code != KettorCode::Reset) return false;
  traceKettor("\nKMI %s Error.. Ignoring Error", code == KettorCode::SetMode ? "SetMode" : "Reset");
  return true;
}

}  // namespace

uint16_t wireOrder(uint16_t value) { return gHostEndian != 0 ? swap16(value) : value; }
uint32_t wireOrder(uint32_t value) { return gHostEndian != 0 ? swap32(value) : value; }

void convertWords(MutableBytes words) {
  if (gHostEndian != 0) swapWords(words);
}

void traceKettor(const char* format, ...) {
  if (!logging(LogBit::Kettor)) return;
  va_list values;
  va_start(values, format);
  std::vprintf(format, values);
  va_end(values);
}

RM_STATUS IssueKettorCommand(uint32_t board, MutableBytes request, uint32_t numericWords, void* response,
                             uint32_t* responseLength) {
  // Read before convertWords swaps this same buffer; afterwards the code would no longer compare
  // equal on a swapping host.
  const auto code = ByteReader(request).read<KettorCode>();
  traceRequest(board, request, response, responseLength);
  if (gHostEndian != 0) traceKettor("\nPerforming byte swap: WC=%x", numericWords);
  convertWords(request.first(size_t{numericWords} * 4));

  // The call overwrites *responseLength, so the capacity is kept first and the result cut to it:
  // with room for 4 bytes and 16 reported, 4 remain, and the reader stays inside the response.
  const uint32_t capacity = *responseLength;
  const uint32_t delivery =
      HLK_SendKettorCommand(board, request.data(), static_cast<uint32_t>(request.size()), response, responseLength);
  *responseLength = std::min(*responseLength, capacity);

  uint32_t asicStatus = 0;
  bool accepted = false;
  if (delivery == HLK_OK) {
    const Bytes received = bytesAt(response, *responseLength);
    traceResponse(received);
    ByteReader in(received);
    asicStatus = wireOrder(in.le32());
    accepted = in.ok() && (asicStatus == 0 || isRefusalIgnored(code));
  }
  const RM_STATUS status = accepted ? RM_STATUS_OK : RM_STATUS_ERROR;
  traceKettor("\nKettorStatus=%d, HlkStatus=%d, RmStatus=%d", asicStatus, delivery, status);
  return status;
}

RM_STATUS sendKettorRequest(uint32_t board, MutableBytes request, uint32_t numericWords) {
  uint32_t response = 0;
  uint32_t length = sizeof response;
  return IssueKettorCommand(board, request, numericWords, &response, &length);
}

RM_STATUS sendKettorCommand(uint32_t board, KettorCode code, std::span<const uint32_t> arguments) {
  std::array<uint32_t, kLongestNumericRequest> words{};
  const MutableBytes request = mutableBytesOf(words);
  ByteWriter out(request);
  out.write(code).put(bytesAt(arguments.data(), arguments.size_bytes()));
  // Just the filled part is sent, and all of it counts as numbers: a code with two arguments makes
  // 12 bytes and 3 words.
  return sendKettorRequest(board, request.first(out.position()), static_cast<uint32_t>(out.position() / 4));
}

RM_STATUS askKettor(uint32_t board, KettorCode code, uint32_t subject, MutableBytes& response) {
  auto length = static_cast<uint32_t>(response.size());
  std::array<uint32_t, 3> request{static_cast<uint32_t>(code), subject, length};
  const RM_STATUS status = IssueKettorCommand(board, mutableBytesOf(request), request.size(), response.data(), &length);
  // The length is already capped at the capacity, so the view can only shrink, and it does so
  // after a failure too.
  response = response.first(length);
  return status;
}

}  // namespace hbarm
