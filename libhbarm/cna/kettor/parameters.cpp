#include <hbarm/kettor.h>
#include <hbarm/sabrel_cee.h>

#include "cna/kettor/maintenance.h"
#include "cna/kettor/transport.h"
#include "runtime/byte_order.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

uint32_t channelOf(uint32_t board) {
  traceKettor("\nCalling GetHbaChannelNumber: Board=%d", board);
  const uint32_t channel = GetHbaChannelNumber(board);
  traceKettor("\n Port=%d", channel);
  return channel;
}

RM_KETTOR_CHANNEL_PARAMS ofChannel(const RM_KETTOR_SETTINGS& settings, uint32_t channel, uint32_t fcoeFormat) {
  return {settings.PauseType[channel], settings.Priority[channel], settings.FcoeCos[channel],
          settings.UifPortType[channel], fcoeFormat};
}

RM_STATUS readParameters(uint32_t board, RM_KETTOR_PARAMS& params) {
  RM_KETTOR_CONFIG config{};
  if (const RM_STATUS status = CRM_KettorCmd_GetConfig(board, &config); status != RM_STATUS_OK) return status;
  const uint32_t channel = channelOf(board);
  params.DcxPresent = config.DcxPresent[channel];
  params.LogConfigSize = config.LogConfigSize;
  params.PanicLogSize = config.PanicLogSize;
  params.FcoeFormatSupported = config.FcoeFormatSupported;
  params.Default = ofChannel(config.Default, channel, config.FcoeFormat);
  params.Current = ofChannel(config.Current, channel, config.FcoeFormatCurrent);

  RM_KETTOR_INIT init{};
  if (const RM_STATUS status = CRM_KettorCmd_GetInit(board, &init); status != RM_STATUS_OK) return status;
  copyBytes(params.FwVersion, init.FwVersion);
  params.ResetStatus = init.ResetStatus;
  params.MaintStatus = init.MaintStatus;
  params.FwType = init.FwType;
  return RM_STATUS_OK;
}

RM_STATUS store(uint32_t board, KettorCode code, uint32_t value) {
  return inMaintenance(board, [&] { return sendKettorCommand(board, code, {value, 0}); });
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetKettorParams(uint32_t board, RM_KETTOR_PARAMS* params, uint32_t maintenance) {
  HBA_NAME wwpn{};
  if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (!isSabrelWith(board, Feature::CeeConfig)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const auto read = [&] { return readParameters(board, *params); };
  return maintenance != 0 ? inMaintenance(board, read) : read();
}

RM_STATUS CRM_SetKettorParam(uint32_t board, uint32_t id, uint32_t value) {
  if (!isSabrelWith(board, Feature::CeeConfig)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  switch (id) {
    case RM_KETTOR_PARAM_PAUSE_TYPE:
    case RM_KETTOR_PARAM_PRIORITY: return CRM_SetKettorParamPause(board, id, value);
    case RM_KETTOR_PARAM_FCOE_COS: return CRM_SetKettorParamFcoeCos(board, value);
    case RM_KETTOR_PARAM_UIF_PORT_TYPE: return CRM_SetKettorParamUifPortType(board, value);
    case RM_KETTOR_PARAM_FCOE_FORMAT: return CRM_SetKettorParamFcoeFormat(board, value);
    case RM_KETTOR_PARAM_PFC_FLAG: return CRM_SetCEEParamPfcFlag(board, value);
    default: return RM_STATUS_ERROR_INVALID_VALUE;
  }
}

RM_STATUS CRM_SetKettorParamPause(uint32_t board, uint32_t id, uint32_t value) {
  // One command stores both values, so the other is sent as it stands.
  return inMaintenance(board, [&] {
    RM_KETTOR_PARAMS params{};
    if (const RM_STATUS status = CRM_GetKettorParams(board, &params, 0); status != RM_STATUS_OK) return status;
    channelOf(board);
    (id == RM_KETTOR_PARAM_PAUSE_TYPE ? params.Default.PauseType : params.Default.Priority) = value;
    return sendKettorCommand(board, KettorCode::SetPause, {params.Default.PauseType, params.Default.Priority});
  });
}

RM_STATUS CRM_SetKettorParamFcoeCos(uint32_t board, uint32_t value) {
  return store(board, KettorCode::SetFcoeCos, value);
}

RM_STATUS CRM_SetKettorParamUifPortType(uint32_t board, uint32_t value) {
  return store(board, KettorCode::SetUifPortType, value);
}

RM_STATUS CRM_SetKettorParamFcoeFormat(uint32_t board, uint32_t value) {
  return store(board, KettorCode::SetFcoeFormat, value);
}

void CRM_XfrKettorParams(RM_KETTOR_PARAMS* destination, const RM_KETTOR_PARAMS* source) {
  *destination = *source;
  // The transfer form is big-endian, and counts the version's bytes as a little-endian number on every host.
  swapWords(gHostEndian != 0 ? MutableBytes(destination->FwVersion) : mutableBytesOf(*destination));
}
