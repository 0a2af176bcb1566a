// The questions that are answered on the caller's thread, between a port's tests.
#include <hbarm/converged.h>
#include <hlk/driver_info.h>
#include <hlk/raw_access.h>

#include "adapter/identification.h"
#include "adapter/mailbox/load_list.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/wakeup.h"
#include "adapter/pci_config.h"
#include "adapter/temperature.h"
#include "base/text.h"
#include "diag/feature_gates.h"
#include "diag/queries/beacon.h"
#include "diag/queue/manager.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"

namespace hbarm {
namespace {

constexpr uint32_t kPciHeaderSize = 64;
constexpr uint8_t kNoLoopMember = 0xFF;

/// How a query answers for a port whose driver runs no tests, and for one without a queue.
struct Refusals {
  RM_STATUS unavailable = RM_STATUS_ERROR_DIAG_UNAVAILABLE;
  RM_STATUS unknownPort = RM_STATUS_ERROR_NOT_VORKAD_PORT;
};

constexpr Refusals kAsUnsupported{.unavailable = RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER};

/// Runs `query` with the port's board unless a test runs there.
template <class Query>
RM_STATUS betweenTests(const HBA_NAME& wwpn, Refusals refusals, Query query) {
  const CCvnAdapterDiagnostic* queue = gMainDiagnostic.AdapterDiagnosticLookup(wwpn);
  if (queue == nullptr) return refusals.unknownPort;
  if (!queue->IsDiagnosticAvailable()) return refusals.unavailable;
  if (queue->IsRunningDiagnostic()) return RM_STATUS_ERROR_DIAG_IN_PROGRESS;
  return query(queue->GetBoardNumber());
}

/// Runs `query` under the port's lock unless the adapter has stopped for its heat.
template <class Query>
RM_STATUS askAdapter(const HBA_NAME& wwpn, uint32_t board, Query query) {
  const PortLock lock(wwpn);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  uint32_t temperature = 0;
  GetBoardTemp(board, &temperature);
  return temperature == kOverCriticalTemperature ? RM_STATUS_ERROR_OVERHEATED : query(board);
}

template <class Query>
RM_STATUS askBetweenTests(const HBA_NAME& wwpn, Refusals refusals, Query query) {
  return betweenTests(wwpn, refusals, [&](uint32_t board) { return askAdapter(wwpn, board, query); });
}

RM_STATUS readLegacyRegisters(uint32_t board, uint32_t offset, MutableBytes registers, RM_STATUS unknownBoard) {
  const uint32_t generation = registers.size() > RM_PCI_CONFIG_SIZE ? IsPCIExpressUsingBoardNum(board) : kBusTarvin;
  if (generation == kBusUnknownPort) return unknownBoard;
  const bool extended = generation == kBusPellan || generation == kBusUlmar;
  const auto length = static_cast<uint32_t>(
      std::min<size_t>(registers.size(), extended ? RM_PCI_EXTENDED_CONFIG_SIZE : RM_PCI_CONFIG_SIZE));

  std::array<uint8_t, RM_PCI_EXTENDED_CONFIG_SIZE> area{};
  if (HLK_ReadPciCfg(board, area.data(), offset, length) != HLK_OK) return RM_STATUS_ERROR;
  copyBytes(registers, Bytes(area).first(length));
  return RM_STATUS_OK;
}

RM_STATUS DiagReadPCIRegisters(const HBA_NAME& wwpn, uint32_t offset, MutableBytes registers) {
  return betweenTests(wwpn, {}, [&](uint32_t board) {
    const PortLock lock(wwpn);
    return lock ? readLegacyRegisters(board, offset, registers, RM_STATUS_ERROR_INVALID_HANDLE) : RM_STATUS_ERROR_BUSY;
  });
}

RM_STATUS DiagReadPCIRegistersV2(const HBA_NAME& wwpn, uint32_t offset, MutableBytes registers) {
  return askBetweenTests(wwpn, {}, [&](uint32_t board) {
    return readLegacyRegisters(board, offset, registers, RM_STATUS_ERROR_NOT_VORKAD_PORT);
  });
}

/// Not every host reaches the extended space.
RM_STATUS readWholeSpace(uint32_t board, MutableBytes space) {
  if (HLK_ReadPciCfg(board, space.data(), 0, HLK_MAX_ACCESS_BYTES) == HLK_OK) return RM_STATUS_OK;
  std::fill(space.begin(), space.end(), 0);
  return HLK_ReadPciCfg(board, space.data(), 0, RM_PCI_CONFIG_SIZE) == HLK_OK ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS DiagReadPCIExpressRegisters(const HBA_NAME& wwpn, uint32_t offset, RM_PCIE_CONFIG* record, uint32_t length) {
  return betweenTests(wwpn, {.unknownPort = RM_STATUS_ERROR}, [&](uint32_t board) {
    if (record == nullptr || length < kPciHeaderSize || length > HLK_MAX_ACCESS_BYTES || length % 4 != 0)
      return RM_STATUS_ERROR_ARG;
    if (offset != 0) return RM_STATUS_ERROR_NOT_SUPPORTED;

    std::array<uint8_t, HLK_MAX_ACCESS_BYTES> space{};
    if (hasFeature(wwpn, Feature::NicOrIscsi)) {
      if (CvnCNAReadPCIRegisters(wwpn, space.data(), RM_PCI_CONFIG_SIZE) != RM_STATUS_OK) return RM_STATUS_ERROR;
      return CopyToPcieConfig(board, record, space.data(), RM_PCI_CONFIG_SIZE);
    }
    const RM_STATUS status = askAdapter(wwpn, board, [&](uint32_t locked) { return readWholeSpace(locked, space); });
    return status != RM_STATUS_OK ? status : CopyToPcieConfig(board, record, space.data(), length);
  });
}

RM_STATUS DiagGetLoadListParams(const HBA_NAME& wwpn, RM_FLASHLOADLIST_PARAMS& parameters) {
  return askBetweenTests(wwpn, kAsUnsupported, [&](uint32_t board) {
    RM_LOAD_LIST list{};
    if (ReadFlashLoadList(board, list) != 0) return RM_STATUS_ERROR;
    parameters.count = 0;
    for (const RM_LOAD_ENTRY& entry : entriesOf(list)) {
      RM_FLASHLOADLIST_ENTRY& out = parameters.entries[parameters.count++];
      out = {.entry = entry, .isWakeupImage = IsWakeupImage(board, entry.id)};
      copyText(out.programType, GetProgramTypeString(entry.id));
      copyText(out.revision, ShowEncodedRevHelper(entry.id));
    }
    return RM_STATUS_OK;
  });
}

RM_STATUS DiagGetWakeupParams(const HBA_NAME& wwpn, RM_WAKEUP_PARAMS& parameters) {
  return askBetweenTests(wwpn, kAsUnsupported, [&](uint32_t board) {
    RM_WAKEUP_REGION wakeup{};
    if (ReadWakeupParms(board, wakeup) != 0) return RM_STATUS_ERROR;
    copyBytes(mutableBytesOf(parameters.words), bytesOf(wakeup));
    parameters.hasExpansionRom = familyHasExpansionRom(AdapterFamily(board));
    return RM_STATUS_OK;
  });
}

RM_STATUS DiagGetLoopMap(const HBA_NAME& wwpn, _RM_LOOPMAP& map) {
  if (hasFeature(wwpn, Feature::Sli4Fc)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  map.count = 0;
  return askBetweenTests(wwpn, kAsUnsupported, [&](uint32_t board) {
    HLK_LINK_INFO link{};
    if (HLK_GetLinkInfo(board, &link) != HLK_OK) return RM_STATUS_ERROR;
    for (const uint8_t alpa :
         Bytes(link.loopMembers).first(std::min<size_t>(link.loopMemberCount, RM_MAX_LOOP_MEMBERS))) {
      if (alpa == kNoLoopMember) continue;
      const uint8_t kind = alpa == static_cast<uint8_t>(link.portId) ? RM_LOOP_THIS_PORT : RM_LOOP_OTHER_PORT;
      map.members[map.count++] = {.kind = kind, .alpa = alpa};
    }
    return RM_STATUS_OK;
  });
}

RM_STATUS DiagBeacon(const HBA_NAME& wwpn, RM_BEACON_STATE state, uint16_t seconds) {
  return betweenTests(wwpn, {}, [&](uint32_t board) {
    if (IsDravonUsingBoardNum(board)) return CvnCNABeaconing(wwpn, RM_CNA_BEACON_SET, &state);
    return askAdapter(wwpn, board, [&](uint32_t locked) { return Diag_SetBeaconState(locked, state, seconds); });
  });
}

RM_STATUS DiagBeaconState(const HBA_NAME& wwpn, RM_BEACON_STATE& state) {
  return betweenTests(wwpn, {}, [&](uint32_t board) {
    if (IsDravonUsingBoardNum(board)) return CvnCNABeaconing(wwpn, RM_CNA_BEACON_GET, &state);
    const RM_STATUS status =
        askAdapter(wwpn, board, [&](uint32_t locked) { return Diag_GetBeaconState(locked, state); });
    if (status != RM_STATUS_OK || state == RM_BEACON_UNKNOWN) return status;

    // A blade's firmware reports a state even where no light is wired to it.
    uint32_t blade = kFeatureAbsent;
    const RM_STATUS asked = _IntGetHBAFeature(wwpn, Feature::Blade, &blade);
    if (asked == RM_STATUS_OK && blade == kFeaturePresent && !isBeaconableBlade(board)) state = RM_BEACON_UNKNOWN;
    return asked;
  });
}

RM_STATUS checkQueryGates(const HBA_NAME& wwpn, Feature feature) {
  return checkGates(wwpn, {Feature::Comstar, feature});
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS _IntDiagReadPCIRegisters(HBA_NAME wwpn, uint32_t offset, void* buffer, uint32_t length) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::PciRegs)) return refusal;
  return DiagReadPCIRegisters(wwpn, offset, mutableBytesAt(buffer, length));
}

RM_STATUS _IntDiagReadPCIRegistersV2(HBA_NAME wwpn, uint32_t offset, void* buffer, uint32_t length) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::PciRegs)) return refusal;
  if (!hasFeature(wwpn, Feature::NicOrIscsi)) {
    const uint32_t generation = IsPCIExpressUsingHbaName(wwpn);
    if (generation == kBusUnknownPort) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
    if (generation <= kBusUlmar) return DiagReadPCIRegistersV2(wwpn, offset, mutableBytesAt(buffer, length));
  }
  return DiagReadPCIExpressRegisters(wwpn, offset, static_cast<RM_PCIE_CONFIG*>(buffer), length);
}

RM_STATUS _IntDiagGetLoadListParams(HBA_NAME wwpn, RM_FLASHLOADLIST_PARAMS* list) try {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::FlashLoadList)) return refusal;
  return DiagGetLoadListParams(wwpn, *list);
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS _IntDiagGetWakeupParams(HBA_NAME wwpn, RM_WAKEUP_PARAMS* parameters) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::Wakeups)) return refusal;
  return DiagGetWakeupParams(wwpn, *parameters);
}

RM_STATUS _IntDiagGetLoopMap(HBA_NAME wwpn, _RM_LOOPMAP* map) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::LoopMap)) return refusal;
  return DiagGetLoopMap(wwpn, *map);
}

RM_STATUS _IntDiagBeacon(HBA_NAME wwpn, RM_BEACON_STATE state, uint32_t seconds) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::Beacon)) return refusal;
  return DiagBeacon(wwpn, state, static_cast<uint16_t>(seconds));
}

RM_STATUS _IntDiagBeaconState(HBA_NAME wwpn, RM_BEACON_STATE* state) {
  if (const RM_STATUS refusal = checkQueryGates(wwpn, Feature::Beacon)) return refusal;
  return DiagBeaconState(wwpn, *state);
}
