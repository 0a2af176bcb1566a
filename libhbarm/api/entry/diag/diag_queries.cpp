#include <hbarm/diag_queries.h>

#include "base/bytes.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

using namespace hbarm;

RM_STATUS LRM_DiagReadPCIRegisters(HBA_NAME wwpn, RM_PCI_REGISTERS* registers) {
  return _IntDiagReadPCIRegisters(wwpn, 0, registers->config, RM_PCI_CONFIG_SIZE);
}

RM_STATUS LRM_DiagReadPCIRegistersV2(HBA_NAME wwpn, RM_PCI_REGISTERS_V2* registers) {
  const uint32_t generation = IsPCIExpressUsingHbaName(wwpn);
  if (generation == kBusUnknownPort) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  registers->busGeneration = featureAnswer(wwpn, Feature::PciRegs) == kFeatureRestricted ? kBusTarvin : generation;

  // The worker goes by the real generation, and may write the longer form when the shorter was asked for.
  const uint32_t length = registers->busGeneration <= kBusOstrel ? RM_PCI_CONFIG_SIZE : RM_PCI_EXTENDED_CONFIG_SIZE;
  RM_PCIE_CONFIG area{};
  const RM_STATUS status = _IntDiagReadPCIRegistersV2(wwpn, 0, &area, length);
  if (status == RM_STATUS_OK) copyBytes(registers->config, bytesOf(area).first(length));
  if (status == RM_STATUS_OK || status == RM_STATUS_ERROR_OVERHEATED || status == RM_STATUS_ERROR_TARGET_MODE ||
      hasFeature(wwpn, Feature::NicOrIscsi)) {
    return status;
  }

  *registers = {};
  return _IntDiagReadPCIRegisters(wwpn, 0, registers->config, RM_PCI_CONFIG_SIZE);
}

RM_STATUS LRM_DiagGetLoadListParams(HBA_NAME wwpn, RM_FLASHLOADLIST_PARAMS* list) {
  return _IntDiagGetLoadListParams(wwpn, list);
}

RM_STATUS LRM_DiagGetWakeupParams(HBA_NAME wwpn, RM_WAKEUP_PARAMS* parameters) {
  return _IntDiagGetWakeupParams(wwpn, parameters);
}

RM_STATUS LRM_DiagGetLoopMap(HBA_NAME wwpn, _RM_LOOPMAP* map) { return _IntDiagGetLoopMap(wwpn, map); }

RM_STATUS LRM_DiagBeaconState(HBA_NAME wwpn, RM_BEACON_STATE* state) { return _IntDiagBeaconState(wwpn, state); }

RM_STATUS LRM_DiagBeacon(HBA_NAME wwpn, RM_BEACON_STATE state) { return _IntDiagBeacon(wwpn, state, 0); }

RM_STATUS LRM_DiagBeaconV2(HBA_NAME wwpn, RM_BEACON_STATE state, uint16_t seconds) {
  rm_fprintf(LogFp, "LRM_DiagBeaconV2 : Duration %us", seconds);
  return _IntDiagBeacon(wwpn, state, seconds);
}
