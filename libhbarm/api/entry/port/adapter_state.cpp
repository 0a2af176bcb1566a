#include <hbarm/adapter_state.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_GetPCIConfigInfo(HBA_NAME wwpn, void* buffer, uint32_t bufferSize, uint32_t offset, uint32_t length) {
  constexpr uint32_t kLastHeaderWord = 60;
  traceLine(LogBit::Entry, "LRM_GetPCIConfigInfo");
  if (bufferSize < length) return RM_STATUS_ERROR_INSUFFICIENT_BUFF;
  if (IsPCIExpressUsingHbaName(wwpn) == kBusUnknownPort) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (hasFeature(wwpn, Feature::Comstar)) return RM_STATUS_ERROR_TARGET_MODE;
  uint32_t registers = 0;
  if (const RM_STATUS status = _IntGetHBAFeature(wwpn, Feature::PciRegs, &registers)) return status;
  if (registers == kFeatureAbsent) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (registers == kFeatureRestricted && offset > kLastHeaderWord) return RM_STATUS_ERROR;
  return CRM_GetPCIConfigInfo(wwpn, buffer, bufferSize, offset, length);
}
