#include <hbarm/kettor_commands.h>

#include <array>

#include "cna/kettor/logs.h"
#include "cna/kettor/transport.h"

namespace hbarm {
namespace {

/// A reading command with a response of fixed size, in which one run of words is numeric.
struct Reading {
  KettorCode code;
  size_t firstNumber;
  size_t numbers;
};

constexpr Reading kInit{KettorCode::GetInit, 0, 8};
constexpr Reading kConfig{KettorCode::GetConfig, 0, 24};
constexpr Reading kPortStats{KettorCode::GetPortStats, 1, 102};
constexpr Reading kLifStats{KettorCode::GetLifStats, 1, 16};
constexpr Reading kAsicStats{KettorCode::GetAsicStats, 1, 382};
constexpr Reading kLoopbackMode{KettorCode::GetLbMode, 0, 2};
constexpr Reading kSfpData{KettorCode::GetSfpData, 0, 0};
constexpr Reading kFruData{KettorCode::GetFruData, 5, 1};
constexpr Reading kDiagLog{KettorCode::GetDiagLog, 1, 513};

template <Record Response>
RM_STATUS read(uint32_t board, const Reading& reading, uint32_t subject, Response* out) {
  Response response{};
  MutableBytes received = mutableBytesOf(response);
  const RM_STATUS status = askKettor(board, reading.code, subject, received);
  if (status != RM_STATUS_OK) return status;
  convertWords(mutableBytesOf(response).subspan(4 * reading.firstNumber, 4 * reading.numbers));
  *out = response;
  return RM_STATUS_OK;
}

/// Converts those of `count` 16-bit fields that lie inside the response.
void convertFields(MutableBytes response, size_t offset, size_t count) {
  for (; count != 0 && offset + 2 <= response.size(); --count, offset += 2) {
    ByteWriter(response, offset).le16(wireOrder(ByteReader(response, offset).le16()));
  }
}

/// Receives into the caller's buffer and converts the run of 16-bit fields that describes it.
RM_STATUS readLog(uint32_t board, KettorCode code, uint32_t subject, MutableBytes& response, size_t offset,
                  size_t fields) {
  const RM_STATUS status = askKettor(board, code, subject, response);
  if (status == RM_STATUS_OK) convertFields(response, offset, fields);
  return status;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_KettorCmd_Reset(uint32_t board, uint32_t image) {
  if (image > RM_KETTOR_IMAGE_GOLDEN) return RM_STATUS_ERROR_ARG;
  return sendKettorCommand(board, KettorCode::Reset, {image});
}

RM_STATUS CRM_KettorCmd_SetMode(uint32_t board, uint32_t mode) {
  if (mode > RM_KETTOR_MODE_MAINTENANCE) return RM_STATUS_ERROR_ARG;
  return sendKettorCommand(board, KettorCode::SetMode, {mode, 0});
}

RM_STATUS CRM_KettorCmd_GetInit(uint32_t board, RM_KETTOR_INIT* init) {
  const RM_STATUS status = read(board, kInit, 0, init);
  // The version is no number: it goes back into the order in which it came.
  if (status == RM_STATUS_OK) convertWords(init->FwVersion);
  return status;
}

RM_STATUS CRM_KettorCmd_GetConfig(uint32_t board, RM_KETTOR_CONFIG* config) { return read(board, kConfig, 0, config); }

RM_STATUS CRM_KettorCmd_GetFruData(uint32_t board, RM_KETTOR_FRU_DATA* fru) { return read(board, kFruData, 0, fru); }

RM_STATUS CRM_KettorCmd_GetAsicStats(uint32_t board, RM_KETTOR_ASIC_STATS* statistics) {
  return read(board, kAsicStats, 0, statistics);
}

RM_STATUS CRM_KettorCmd_GetPortStats(uint32_t board, uint32_t port, RM_KETTOR_PORT_STATS* statistics) {
  return read(board, kPortStats, port, statistics);
}

RM_STATUS CRM_KettorCmd_GetLifStats(uint32_t board, uint32_t lif, RM_KETTOR_LIF_STATS* statistics) {
  return read(board, kLifStats, lif, statistics);
}

RM_STATUS CRM_KettorCmd_GetDiagLog(uint32_t board, RM_KETTOR_DIAG_LOG* log) { return read(board, kDiagLog, 0, log); }

RM_STATUS CRM_KettorCmd_GetLbMode(uint32_t board, uint32_t port, uint32_t* mode) {
  std::array<uint32_t, 2> response{};
  const RM_STATUS status = read(board, kLoopbackMode, port, &response);
  if (status == RM_STATUS_OK) *mode = response[1];
  return status;
}

RM_STATUS CRM_KettorCmd_GetSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2) {
  struct {
    uint32_t status;
    uint8_t pages[2][RM_KETTOR_SFP_PAGE_SIZE];
  } response{};
  const RM_STATUS status = read(board, kSfpData, 0, &response);
  if (status != RM_STATUS_OK) return status;
  std::ranges::copy(response.pages[0], pageA0);
  std::ranges::copy(response.pages[1], pageA2);
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorCmd_GetLogConfig(uint32_t board, void* buffer, uint32_t length) {
  constexpr size_t kNumbersPerDescriptor = 3;
  MutableBytes response = mutableBytesAt(buffer, length);
  const RM_STATUS status = readLog(board, KettorCode::GetLogConfig, 0, response, offsetof(KettorLogHead, value), 1);
  if (status != RM_STATUS_OK) return status;

  const size_t count = ByteReader(response).read<KettorLogHead>().value;
  for (size_t log = 0; log < count; ++log) {
    convertFields(response, sizeof(KettorLogHead) + log * sizeof(KettorLogDescriptor), kNumbersPerDescriptor);
  }
  return RM_STATUS_OK;
}

RM_STATUS CRM_KettorCmd_GetLogData(uint32_t board, uint32_t log, void* buffer, uint32_t length) {
  MutableBytes response = mutableBytesAt(buffer, length);
  return readLog(board, KettorCode::GetLogData, log, response, offsetof(KettorLogHead, value), 1);
}

RM_STATUS CRM_KettorCmd_GetPanicLog(uint32_t board, void* buffer, uint32_t length) {
  MutableBytes response = mutableBytesAt(buffer, length);
  return readLog(board, KettorCode::GetPanicLog, 0, response, offsetof(RM_KETTOR_PANIC_LOG, LogPresent), 4);
}

RM_STATUS CRM_KettorCmd_ReadMem(uint32_t board, uint32_t address, uint32_t wordCount, void* buffer, uint32_t length) {
  if (length / 4 <= wordCount) return RM_STATUS_ERROR_ARG;
  std::array<uint32_t, 3> request{static_cast<uint32_t>(KettorCode::ReadMem), address, wordCount};
  const MutableBytes words = mutableBytesAt(buffer, length).subspan(4, size_t{wordCount} * 4);
  const RM_STATUS status = IssueKettorCommand(board, mutableBytesOf(request), request.size(), buffer, &length);
  if (status == RM_STATUS_OK) convertWords(words);
  return status;
}

RM_STATUS CRM_KettorCmd_WriteMem(uint32_t board, uint32_t address, uint32_t wordCount, uint32_t w0, uint32_t w1,
                                 uint32_t w2, uint32_t w3) {
  if (wordCount > RM_KETTOR_MAX_WRITE_WORDS) return RM_STATUS_ERROR_ARG;
  const std::array arguments{address, wordCount, w0, w1, w2, w3};
  return sendKettorCommand(board, KettorCode::WriteMem, std::span(arguments).first(2 + wordCount));
}

RM_STATUS CRM_KettorCmd_SetFruData(uint32_t board, uint32_t mac0High, uint32_t mac0Low, uint32_t mac1High,
                                   uint32_t mac1Low, uint32_t flags) {
  return sendKettorCommand(board, KettorCode::SetFruData, {mac0Low, mac0High, mac1Low, mac1High, flags});
}

RM_STATUS CRM_KettorCmd_Loopback(uint32_t board, uint32_t port, uint32_t mode) {
  return sendKettorCommand(board, KettorCode::Loopback, {port, mode});
}

RM_STATUS CRM_KettorCmd_Diagnostic(uint32_t board, uint32_t loopCount) {
  return sendKettorCommand(board, KettorCode::Diagnostic, {loopCount});
}

RM_STATUS CRM_KettorCmd_Panic(uint32_t board) {
  return sendKettorCommand(board, KettorCode::Panic, std::span<const uint32_t>());
}
