#include <hlk/firmware_log.h>

#include "base/status_map.h"
#include "driver_info.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

struct LogBlock {
  uint32_t lwpd_offset;
  uint32_t lwpd_wrap_count;
  uint32_t readOffset;
  uint32_t readSize;
};

void report(const char* action, const HLK_FWLOG_CONFIG& config) {
  trace({LogBit::Errors, Site("HLK_FwLogConfig")}, "Action - %s : State : x%x L : x%x B : x%x", action, config.state,
        config.level, config.bufferSize);
}

uint32_t readLogState(uint32_t board, HLK_FWLOG_CONFIG& config) {
  HLK_RAS_CONFIG current{};
  if (const uint32_t status = HLK_GetRasConfig(board, &current); status != HLK_OK) return status;
  config.state = current.state;
  config.level = current.level;
  config.bufferSize = current.sizeUnits * HLK_RAS_SIZE_UNIT;
  report("START", config);
  return HLK_OK;
}

uint32_t stopLog(uint32_t board, HLK_FWLOG_CONFIG& config) {
  const HLK_RAS_SETTING off{};
  const uint32_t status = HLK_SetRasConfig(board, &off);
  if (status != HLK_OK && status != HLK_RAS_NOT_STARTED) return status;

  HLK_RAS_CONFIG current{};
  if (HLK_GetRasConfig(board, &current) != HLK_OK) current = {};
  config.level = current.level;
  config.bufferSize = current.sizeUnits * HLK_RAS_SIZE_UNIT;
  report("STOP", config);
  return status;
}

uint32_t startLog(uint32_t board, uint8_t level) {
  const HLK_RAS_SETTING on{.enable = 1, .level = level};
  return HLK_SetRasConfig(board, &on);
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_SetRasConfig(uint32_t board, const HLK_RAS_SETTING* setting) {
  constexpr StatusMap kResults{{{kDriverNotSupported, HLK_NOT_SUPPORTED},
                                {kDriverNotEnabled, HLK_RAS_NOT_ENABLED},
                                {kDriverBadParameter, HLK_RAS_INVALID_REQUEST},
                                {kDriverInUse, HLK_RAS_IN_USE_ELSEWHERE},
                                {kDriverInProgress, HLK_RAS_ALREADY_STARTED},
                                {kDriverNotStarted, HLK_RAS_NOT_STARTED}},
                               /*otherwise=*/HLK_ERROR};
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  DriverCall call(board, TMFC_MGMT_SET_RAS_CONFIG);
  call.logResultOnly();
  return call.invoke(bytesOf(*setting)) ? HLK_OK : kResults(call.driverStatus());
}

uint32_t HLK_GetRasConfig(uint32_t board, HLK_RAS_CONFIG* config) {
  constexpr StatusMap kResults{{{kDriverNotSupported, HLK_NOT_SUPPORTED}, {kDriverNotEnabled, HLK_RAS_NOT_ENABLED}},
                               /*otherwise=*/HLK_ERROR};
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  DriverCall call(board, TMFC_MGMT_GET_RAS_CONFIG);
  call.logResultOnly();
  return call.invoke(*config) ? HLK_OK : kResults(call.driverStatus());
}

uint32_t HLK_FwLogConfig(uint32_t board, HLK_FWLOG_CONFIG* config) {
  switch (config->action) {
    case HLK_FWLOG_ACTION_READ: return readLogState(board, *config);
    case HLK_FWLOG_ACTION_STOP: return stopLog(board, *config);
    case HLK_FWLOG_ACTION_START: return startLog(board, config->level);
    default: return HLK_RAS_INVALID_REQUEST;
  }
}

uint32_t HLK_GetRasLog(uint32_t board, HLK_RAS_LOG_REQUEST* request, uint8_t readData) {
  constexpr StatusMap kResults{{{kDriverNotSupported, HLK_NOT_SUPPORTED},
                                {kDriverNotEnabled, HLK_RAS_NOT_ENABLED},
                                {kDriverInProgress, HLK_RAS_STILL_RUNNING}},
                               /*otherwise=*/HLK_ERROR};
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  trace(LogBit::Errors, "readOffset : x%x readSize : x%x", request->readOffset, request->readSize);

  LogBlock block{.readOffset = request->readOffset, .readSize = request->readSize};
  // The platform refuses an empty vector.
  uint8_t scratch = 0;
  MgmtVector data = readData != 0 ? MgmtVector{request->readSize, request->buffer} : MgmtVector{1, &scratch};
  DriverCall call(board, TMFC_MGMT_GET_RAS_LOG);
  const bool answered = call.invoke(block, data);
  if (readData == 0) {
    request->lwpd_offset = block.lwpd_offset;
    request->lwpd_wrap_count = block.lwpd_wrap_count;
  }
  return answered ? HLK_OK : kResults(call.driverStatus());
}

uint32_t HLK_GetFwLog(uint32_t board, HLK_FWLOG_REQUEST* request) {
  if (request->readOffset != 0 || request->readSize != 0) {
    HLK_RAS_LOG_REQUEST stretch{request->readOffset, request->readSize, request->buffer};
    return HLK_GetRasLog(board, &stretch, 1);
  }
  HLK_RAS_LOG_REQUEST position{};
  if (const uint32_t status = HLK_GetRasLog(board, &position, 0); status != HLK_OK) return status;
  request->lwpd_offset = position.lwpd_offset;
  request->lwpd_wrap_count = position.lwpd_wrap_count;
  return HLK_OK;
}
