#include <hbarm/firmware_log.h>
#include <hlk/firmware_log.h>
#include <hlk/status.h>

#include "base/buffer.h"
#include "base/file.h"
#include "base/status_map.h"
#include "base/text.h"
#include "config/parameters/parameter_lists.h"
#include "diag/dump/names.h"
#include "runtime/file_name_stamp.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr uint32_t kReadOutOfRange = 8;

constexpr StatusMap kConfigResults{{{HLK_OK, RM_STATUS_OK},
                                    {HLK_NOT_SUPPORTED, RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER},
                                    {HLK_RAS_NOT_ENABLED, RM_STATUS_ERROR_FEATURE_NOT_ENABLED},
                                    {HLK_RAS_INVALID_REQUEST, RM_STATUS_ERROR_ARG},
                                    {HLK_RAS_IN_USE_ELSEWHERE, RM_STATUS_ERROR_ARG},
                                    {HLK_RAS_ALREADY_STARTED, RM_STATUS_ERROR_FW_LOG_ALREADY_STARTED},
                                    {HLK_RAS_NOT_STARTED, RM_STATUS_ERROR_FW_LOG_NOT_STARTED}},
                                   /*otherwise=*/RM_STATUS_ERROR};

constexpr StatusMap kReadResults{{{HLK_OK, RM_STATUS_OK},
                                  {HLK_NOT_SUPPORTED, RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER},
                                  {HLK_RAS_NOT_ENABLED, RM_STATUS_ERROR_FEATURE_NOT_ENABLED},
                                  {kReadOutOfRange, RM_STATUS_ERROR_ARG},
                                  {HLK_RAS_STILL_RUNNING, RM_STATUS_ERROR_FW_LOG_ALREADY_STARTED}},
                                 /*otherwise=*/RM_STATUS_ERROR};

RM_STATUS checkSupport(HBA_NAME wwpn) {
  if (featureAnswer(wwpn, Feature::Ras).value_or(0) == kFeatureAbsent) return RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE;
  uint32_t* size = nullptr;
  return getDriverParamVal(wwpn, "ras-fwlog-buffsize", &size) == RM_STATUS_OK ? RM_STATUS_OK
                                                                              : RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t configure(uint32_t board, uint8_t action, uint8_t level, HLK_FWLOG_CONFIG& config) {
  config = {};
  config.action = action;
  config.level = level;
  return HLK_FwLogConfig(board, &config);
}

RM_STATUS GenerateFWLogFileName(HBA_NAME /*wwpn*/, const std::string& serial, std::string& path) {
  std::string directory;
  if (const RM_STATUS status = prepareDumpDirectory(directory)) return status;

  const std::string stamp = fileNameStamp();
  traceText(LogBit::Dumps, "\nsTimeStamp=%s", stamp.c_str());
  path = formatText("%s/%s_fwlog_%s.txt", directory.c_str(), serial.c_str(), stamp.c_str());
  return RM_STATUS_OK;
}

/// One reading of a board's ring, which the driver allows only while the capture is stopped.
class RingReader {
 public:
  explicit RingReader(uint32_t board) : board_(board) {}

  RM_STATUS pause() {
    uint32_t status = configure(board_, HLK_FWLOG_ACTION_READ, 0, config_);
    wasRunning_ = status == HLK_OK && config_.state == 1;
    if (wasRunning_) status = configure(board_, HLK_FWLOG_ACTION_STOP, 0, config_);
    traceText(LogBit::Entry, "\nCRM_GetFWLog: HLK_FwLogConfig hlkStatus %d : ", status);
    return status == HLK_RAS_NOT_STARTED ? RM_STATUS_OK : kConfigResults(status);
  }

  RM_STATUS locate() {
    const uint32_t status = HLK_GetFwLog(board_, &position_);
    traceText(LogBit::Entry, "\nCRM_GetFWLog: HLK_GetFwLog hlkStatus %d, lwpd_wrap_count %d lwpd_offset %d", status,
              position_.lwpd_wrap_count, position_.lwpd_offset);
    if (status != HLK_OK) return kReadResults(status);
    buffer_ = Buffer(config_.bufferSize);
    return buffer_ ? RM_STATUS_OK : RM_STATUS_ERROR_MALLOC;
  }

  /// In a ring that has wrapped, the oldest bytes lie behind the newest.
  RM_STATUS copyTo(std::FILE* file) {
    if (position_.lwpd_offset >= buffer_.size()) return RM_STATUS_ERROR;
    const uint32_t end = position_.lwpd_offset + 1;
    if (position_.lwpd_wrap_count != 0 && end < config_.bufferSize) {
      if (const RM_STATUS status = copyStretch(end, config_.bufferSize - end, file)) return status;
    }
    return copyStretch(0, end, file);
  }

  RM_STATUS resume() {
    if (!wasRunning_) return RM_STATUS_OK;
    const uint32_t status = configure(board_, HLK_FWLOG_ACTION_START, config_.level, config_);
    traceLine(LogBit::Entry, "CRM_GetFWLog: HLK_FWLogConfig hlkStatus %d : ", status);
    return kConfigResults(status);
  }

 private:
  RM_STATUS copyStretch(uint32_t offset, uint32_t size, std::FILE* file) {
    std::ranges::fill(buffer_, 0);
    HLK_FWLOG_REQUEST request{};
    request.readOffset = offset;
    request.readSize = size;
    request.buffer = buffer_.data();
    traceText(LogBit::Entry, "\nCRM_GetFWLog: Calling HLK_GetFwLog with readOffset = 0x%x readSize = 0x%x  : ", offset,
              size);
    const uint32_t status = HLK_GetFwLog(board_, &request);
    traceText(LogBit::Entry, "\nCRM_GetFWLog: HLK_GetFwLog hlkStatus %d : ", status);
    if (status == HLK_OK) std::fwrite(buffer_.data(), 1, size, file);
    return kReadResults(status);
  }

  uint32_t board_;
  bool wasRunning_ = false;
  HLK_FWLOG_CONFIG config_{};
  HLK_FWLOG_REQUEST position_{};
  Buffer buffer_;
};

RM_STATUS saveLog(uint32_t board, const std::string& path) {
  RingReader ring(board);
  if (const RM_STATUS status = ring.pause()) return status;
  if (const RM_STATUS status = ring.locate()) return status;
  Stream file = openStream(path, "w");
  if (!file) {
    rm_fprintf(LogFp, "\nCRM_GetFWLog: Failed to open firmware log file");
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  traceText(LogBit::Entry, "\nCRM_GetFWLog: firmware log file name = %s\n", path.c_str());

  const RM_STATUS copied = ring.copyTo(file.get());
  if (const RM_STATUS status = ring.resume()) return status;
  if (copied != RM_STATUS_OK) return copied;
  return closeWritten(std::move(file)) ? RM_STATUS_OK : RM_STATUS_ERROR_WRITING_FILE;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_SetFWLog(HBA_NAME wwpn, int32_t action, int32_t level) {
  if (const RM_STATUS status = checkSupport(wwpn)) return status;
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (action != RM_FW_LOG_STOP && action != RM_FW_LOG_START) return RM_STATUS_ERROR_ARG;
  if (level < 0 || level > RM_FW_LOG_MAX_LEVEL) return RM_STATUS_ERROR_ARG;

  HLK_FWLOG_CONFIG config;
  const uint32_t status = action == RM_FW_LOG_START
                              ? configure(*board, HLK_FWLOG_ACTION_START, static_cast<uint8_t>(level), config)
                              : configure(*board, HLK_FWLOG_ACTION_STOP, 0, config);
  traceText(LogBit::Entry, "\nCRM_SetFWLog: HLK_FwLogConfig hlkStatus %d : ", status);
  return kConfigResults(status);
}

RM_STATUS CRM_GetFWLog(HBA_NAME wwpn) try {
  if (const RM_STATUS status = checkSupport(wwpn)) return status;
  const std::string serial = vpdDumpId(wwpn);
  traceText(LogBit::Entry, "\nCRM_GetFWLog: Adapter VPD Serial Number = %s\n", serial.c_str());
  std::string path;
  if (const RM_STATUS status = GenerateFWLogFileName(wwpn, serial, path)) return status;
  const auto board = boardOf(wwpn);
  return board ? saveLog(*board, path) : RM_STATUS_ERROR_NOT_VORKAD_PORT;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS CRM_GetFWLogConfig(HBA_NAME wwpn, uint8_t* state, uint8_t* level) {
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  HLK_FWLOG_CONFIG config;
  const uint32_t status = configure(*board, HLK_FWLOG_ACTION_READ, 0, config);
  *state = config.state;
  *level = config.level;
  return status;
}
