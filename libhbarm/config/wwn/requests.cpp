// The requests, which run on the agent's threads and never wait for a change.
#include "adapter/port_names.h"
#include "api/port/firmware_param_table.h"
#include "config/wwn/manager.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

constexpr RM_STATUS kInProgress = RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS;

RM_STATUS fillIfIncomplete(CCvnWWN& record, uint32_t kind) {
  return record.IsInitialized() ? RM_STATUS_OK : record.FillObject(kind);
}

/// What a detail becomes on a port whose name the fabric assigns; the adapter keeps that name as its volatile one.
std::optional<RM_WWN_STATUS> detailWhenFabricAssigns(uint32_t kind, RM_WWN_STATUS detail) {
  if (detail == RM_WWN_STATUS_CURRENT_VOLATILE) return RM_WWN_STATUS_FABRIC_ASSIGNED;
  const bool overruled = (kind == RM_WWN_VOLATILE && detail == RM_WWN_STATUS_ACTIVE) ||
                         detail == RM_WWN_STATUS_VOLATILE_PENDING_REBOOT ||
                         detail == RM_WWN_STATUS_NON_VOLATILE_PENDING_REBOOT;
  return overruled ? std::optional(RM_WWN_STATUS_NOT_APPLICABLE) : std::nullopt;
}

bool fabricAssignsName(const HBA_NAME& wwpn) {
  uint8_t enabled = 0;
  return FwEpts_IsFwParamEnabled(wwpn, "FA-PWWN", &enabled) == RM_STATUS_OK && enabled == 1;
}

template <class... Arguments>
RM_STATUS ask(RM_STATUS (CCvnWWNMgmt::*request)(HBA_NAME, Arguments...), HBA_NAME wwpn, Arguments... arguments) try {
  if (lacksFeature(wwpn, Feature::ChangeWwn)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return (gMainWWNMgmt.*request)(wwpn, arguments...);
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

template <class Request, class... Arguments>
RM_STATUS askUnlessTarget(Request request, HBA_NAME wwpn, Arguments... arguments) {
  return hasFeature(wwpn, Feature::Comstar) ? RM_STATUS_ERROR_TARGET_MODE : ask(request, wwpn, arguments...);
}

}  // namespace

RM_STATUS CCvnWWNMgmt::WWNMgmtAvailable(HBA_NAME wwpn, uint32_t* version) {
  const CCvnWWN* const record = GetWWNObject(wwpn);
  if (record == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  const std::lock_guard guard(recordsLock_);
  if (!record->IsWWNMgmtAvail()) return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  if (version != nullptr) *version = GetMgmtVersion();
  return RM_STATUS_OK;
}

RM_STATUS CCvnWWNMgmt::WWNMgmtGetCapability(HBA_NAME wwpn, uint32_t* capability) {
  const CCvnWWN* const record = GetWWNObject(wwpn);
  if (record == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (capability == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const std::lock_guard guard(recordsLock_);
  if (!record->IsWWNMgmtAvail()) return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  *capability = RM_WWN_CAN_CHANGE | (record->IsRebootNeeded() ? RM_WWN_NEEDS_REBOOT : 0) |
                (record->IsVolatileSupported() ? RM_WWN_CAN_BE_VOLATILE : 0);
  return RM_STATUS_OK;
}

CCvnWWNMgmt::Reading CCvnWWNMgmt::readPendingNames(CCvnWWN& record) {
  // Another process may have made a change since this one set the board up.
  record.FillObject(CVN_READ_WWN_VOLATILE);
  Resync(CvnWwnArray.get(), /*single=*/true, &record.GetWWPN());

  const auto awaiting = [&record](RM_WWN_STATUS reboot) {
    return Reading{.detail = record.IsRebootNeeded() ? reboot : RM_WWN_STATUS_NONE, .names = record.configuredNames()};
  };
  switch (record.GetPendingConfigFlag()) {
    case PendingChange::None: return {.detail = RM_WWN_STATUS_NOT_APPLICABLE};
    case PendingChange::Volatile: return awaiting(RM_WWN_STATUS_VOLATILE_PENDING_REBOOT);
    case PendingChange::NonVolatile: return awaiting(RM_WWN_STATUS_NON_VOLATILE_PENDING_REBOOT);
  }
  return {};
}

CCvnWWNMgmt::Reading CCvnWWNMgmt::readNames(CCvnWWN& record, uint32_t kind) {
  constexpr uint32_t kNeededFor[] = {CVN_READ_WWN_VOLATILE, CVN_READ_WWN_NON_VOLATILE, CVN_READ_WWN_DEFAULT,
                                     CCvnWWN::kEveryKind, CCvnWWN::kEveryKind};
  const std::lock_guard guard(recordsLock_);
  if (!record.IsWWNMgmtAvail()) return {RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL};
  if (kind >= std::size(kNeededFor)) return {};
  if (kind == RM_WWN_VOLATILE && !record.IsVolatileSupported()) return {RM_STATUS_ERROR_WWN_NOT_SUPPORTED};
  if (const RM_STATUS status = fillIfIncomplete(record, kNeededFor[kind]); status != RM_STATUS_OK) return {status};

  const bool runsVolatile = record.IsRunningVolatileWWNs();
  switch (kind) {
    case RM_WWN_VOLATILE:
      if (!runsVolatile || record.GetOriginalWWPN() == record.GetConfiguredWWPN()) {
        return {.detail = RM_WWN_STATUS_NOT_APPLICABLE};
      }
      return {.detail = RM_WWN_STATUS_ACTIVE, .names = record.volatileNames()};
    case RM_WWN_NON_VOLATILE:
      return {.detail = runsVolatile ? RM_WWN_STATUS_SUPERSEDED : RM_WWN_STATUS_ACTIVE,
              .names = record.nonVolatileNames()};
    case RM_WWN_FACTORY: return {.names = record.factoryNames()};
    case RM_WWN_CURRENT:
      return {.detail = runsVolatile ? RM_WWN_STATUS_CURRENT_VOLATILE : RM_WWN_STATUS_CURRENT_NON_VOLATILE,
              .names = record.currentNames()};
    default: return readPendingNames(record);
  }
}

RM_STATUS CCvnWWNMgmt::WWNMgmtRead(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName,
                                   RM_WWN_STATUS* detail) {
  CCvnWWN* const record = GetWWNObject(wwpn);
  if (record == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (detail == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *detail = RM_WWN_STATUS_NONE;

  Reading reading = readNames(*record, kind);
  // Asked only now, because it takes the port's lock.
  if (const auto other = detailWhenFabricAssigns(kind, reading.detail); other && fabricAssignsName(wwpn)) {
    reading.detail = *other;
    if (kind == RM_WWN_VOLATILE) reading.names.reset();
  }
  if (reading.names) {
    if (portName == nullptr || nodeName == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
    *portName = reading.names->wwpn;
    *nodeName = reading.names->wwnn;
  }
  *detail = reading.detail;
  return reading.status;
}

/// One change runs at a time, and a port's result is collected before its next change.
std::optional<CCvnWWNMgmt::Outcome> CCvnWWNMgmt::takeTurn(CCvnWWN& record) {
  if (record.IsCallBackPending()) {
    note("[WWNMgmtChange] Callback (change) in progress. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
    return Outcome{kInProgress};
  }
  if (record.IsCallBackDone()) {
    const Outcome outcome{record.GetRmStatusCallBack(), record.GetWWNStatusCallBack()};
    note("[WWNMgmtChange] Callback (change) DONE. rmStatus=%u .wwnStatus=%u", outcome.status, outcome.detail);
    record.SetCallBackDone(false);
    return outcome;
  }
  // A change that waits for a port that another holds keeps only its own port's changes waiting.
  if (GetPendingChangeCount() > std::ranges::count(waitsForPort_, true)) {
    note(
        "[WWNMgmtChange] WWNMgmt is performing changes on other port(s). Returning  "
        "RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS.");
    return Outcome{kInProgress};
  }
  return std::nullopt;
}

std::optional<CCvnWWNMgmt::Outcome> CCvnWWNMgmt::admit(const CCvnWWN& record, const Change& change) {
  const auto refuse = [this](const char* reason, RM_WWN_STATUS detail = RM_WWN_STATUS_NONE) {
    note("[WWNMgmtChange] %sReturning RM_STATUS_ERROR_WWN_NOT_SUPPORTED", reason);
    return Outcome{RM_STATUS_ERROR_WWN_NOT_SUPPORTED, detail};
  };
  if (!record.IsWWNMgmtAvail()) {
    note("[WWNMgmtChange] Returning RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL");
    return Outcome{RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL};
  }

  // Names that could not be read are zero, and must not make zero names pass for a restore.
  const bool toFactory = record.IsOriginalValid() && change.names == record.factoryNames();
  const bool toNonVolatile = record.IsNonVolatileValid() && change.names == record.nonVolatileNames();
  if (kindOf(change.type) == RM_WWN_VOLATILE) {
    if (record.GetPendingConfigFlag() == PendingChange::Volatile) {
      return refuse("No volatile change allowed when volatile is pending. ");
    }
    if (toFactory) return refuse("Restore Defaults with Volatile flag. ", RM_WWN_STATUS_VOLATILE_TO_FACTORY);
    if (toNonVolatile) return refuse("Restore NV with Volatile flag. ", RM_WWN_STATUS_VOLATILE_TO_NON_VOLATILE);
    if (!record.IsVolatileSupported()) return refuse("");
  } else if (toFactory || (toNonVolatile && change.names != record.currentNames())) {
    // The port's own names need no check.
    if (m_bInitialzied) return std::nullopt;
    note("[WWNMgmtChange(Restore)] m_bInitialzied == CVN_FALSE. RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
    return Outcome{kInProgress};
  }
  return (change.type & RM_WWN_UNCHECKED) != 0 ? std::nullopt : checkNewNames(record, change.names);
}

/// A discovery serves one request: the first call asks for it, a later one uses it up.
std::optional<CCvnWWNMgmt::Outcome> CCvnWWNMgmt::checkNewNames(const CCvnWWN& record, const NamePair& names) {
  if (m_bDiscoveryDone) {
    m_bDiscoveryDone = false;
    if (const auto duplicate = findDuplicate(record.GetBoardNumber(), names)) return duplicate;
    Outcome outcome;
    outcome.status = ValidateWWN(record.GetWWPN(), names.wwpn, names.wwnn, &outcome.detail);
    return outcome.status != RM_STATUS_OK ? std::optional(outcome) : std::nullopt;
  }

  if (m_bDoingDiscovery) {
    note("[WWNMgmtChange] Discovery in progress. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
  } else if (m_bInitialzied) {
    note("[WWNMgmtChange] Discovery not started. Starting Discovery. Returning RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
    m_bDoingDiscovery = true;
    m_discoveryThread.Signal();
  } else {
    note("[WWNMgmtChange] m_bInitialzied == CVN_FALSE. RM_STATUS_ERROR_WWN_MGMT_IN_PROGRESS");
  }
  return Outcome{kInProgress};
}

std::optional<CCvnWWNMgmt::Outcome> CCvnWWNMgmt::findDuplicate(uint32_t board, const NamePair& names) const {
  if (m_pLogFile) {
    note("[WWNMgmtChange] Items discovered: %zu", m_discoveredPorts.size());
    for (const CCvnWWNDisco& item : m_discoveredPorts) {
      note("[WWNMgmtChange] Item: %s .PortType: %s .Board: %u", wwnText(item.wwn).c_str(), item.getPortTypeString(),
           item.board);
    }
  }
  const auto twin = std::ranges::find_if(
      m_discoveredPorts, [&](const CCvnWWNDisco& item) { return item.wwn == names.wwpn && item.board != board; });
  if (twin == m_discoveredPorts.end()) return std::nullopt;

  note("[WWNMgmtChange] Duplicate found !!! RM_STATUS_ERROR_WWN_DUPLICATE. PortType: %s", twin->getPortTypeString());
  note("[WWNMgmtChange] PortWWN: %s", wwnText(names.wwpn).c_str());
  note("[WWNMgmtChange] NodeWWN: %s", wwnText(names.wwnn).c_str());
  note("[WWNMgmtChange] Local board: %u TempPtr->Board: %u", board, twin->board);
  return Outcome{RM_STATUS_ERROR_WWN_DUPLICATE, RM_WWN_STATUS_DUPLICATE};
}

RM_STATUS CCvnWWNMgmt::ValidateWWN(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, RM_WWN_STATUS* detail) {
  const uint32_t board = GetBoardNumber(wwpn);
  if (board == RM_NO_BOARD || detail == nullptr) return RM_STATUS_ERROR;
  if (ValidateWwn(&portName) != RM_STATUS_OK || ValidateWwn(&nodeName) != RM_STATUS_OK) {
    note("[ValidateWWN] ValidateWwn() FALSE on Board %u", board);
    note("[ValidateWWN] newPortName:  %s. newNodeName: %s", wwnText(portName).c_str(), wwnText(nodeName).c_str());
    return RM_STATUS_ERROR_ILLEGAL_WWN;
  }
  if (portName == nodeName) {
    note("[ValidateWWN] RM_WWN_STATUS_DUPLICATE_CURRENT on Board (newPortName == newNodeName)%u", board);
    return RM_STATUS_ERROR_WWN_NOT_VALID;
  }

  const std::lock_guard guard(recordsLock_);
  for (const CCvnWWN& other : records()) {
    if (other.GetBoardNumber() == board || other.CheckExisting(portName, nodeName, detail) == RM_STATUS_OK) continue;
    note("[ValidateWWN] RM_STATUS_ERROR_WWN_DUPLICATE on Board %u with Board %u", board, other.GetBoardNumber());
    return RM_STATUS_ERROR_WWN_DUPLICATE;
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnWWNMgmt::WWNMgmtChange(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type,
                                     RM_WWN_STATUS* detail) {
  CCvnWWN* const record = GetWWNObject(wwpn);
  if (record == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (detail == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *detail = RM_WWN_STATUS_NONE;
  const auto snapshot = [&] {
    const std::lock_guard guard(recordsLock_);
    return CCvnWWN(record);
  };

  const std::lock_guard guard(handOverLock_);
  auto answer = takeTurn(*record);
  if (!answer) answer = admit(snapshot(), {{portName, nodeName}, type});
  if (answer) {
    *detail = answer->detail;
    return answer->status;
  }

  record->SetWWPNCallBack(portName);
  record->SetWWNNCallBack(nodeName);
  record->SetChangeTypeCallBack(type);
  record->SetCallBackPending(true);
  IncrementPendingChangeCount();
  m_discoveryThread.Signal();
  return kInProgress;
}

RM_STATUS CCvnWWNMgmt::WWNMgmtRestore(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail) {
  CCvnWWN* const record = GetWWNObject(wwpn);
  if (record == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  if (detail == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *detail = RM_WWN_STATUS_NONE;
  if (m_pLogFile) m_pLogFile->comment("Restore WWN. Time: " + LogFile::todayDate());

  std::unique_lock lock(recordsLock_);
  if (!record->IsWWNMgmtAvail()) {
    note("[WWNMgmtRestore] Returning RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL");
    return RM_STATUS_ERROR_WWN_MGMT_NOT_AVAIL;
  }
  if (kindOf(type) > RM_WWN_RESTORE_NON_VOLATILE) return RM_STATUS_OK;
  const bool toFactory = kindOf(type) == RM_WWN_RESTORE_FACTORY;
  const RM_STATUS status = fillIfIncomplete(*record, toFactory ? CVN_READ_WWN_DEFAULT : CVN_READ_WWN_NON_VOLATILE);
  if (status != RM_STATUS_OK) return status;
  const NamePair names = toFactory ? record->factoryNames() : record->nonVolatileNames();
  lock.unlock();
  return WWNMgmtChange(wwpn, names.wwpn, names.wwnn, RM_WWN_NON_VOLATILE | (type & RM_WWN_UNCHECKED), detail);
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS _IntWWNMgmtAvailable(HBA_NAME wwpn, uint32_t* version) {
  return ask(&CCvnWWNMgmt::WWNMgmtAvailable, wwpn, version);
}

RM_STATUS _IntWWNMgmtGetCapability(HBA_NAME wwpn, uint32_t* capability) {
  return askUnlessTarget(&CCvnWWNMgmt::WWNMgmtGetCapability, wwpn, capability);
}

RM_STATUS _IntWWNMgmtRead(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName, RM_WWN_STATUS* detail) {
  return askUnlessTarget(&CCvnWWNMgmt::WWNMgmtRead, wwpn, kind, portName, nodeName, detail);
}

RM_STATUS _IntWWNMgmtChange(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type, RM_WWN_STATUS* detail) {
  return askUnlessTarget(&CCvnWWNMgmt::WWNMgmtChange, wwpn, portName, nodeName, type, detail);
}

RM_STATUS _IntWWNMgmtRestore(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail) {
  return askUnlessTarget(&CCvnWWNMgmt::WWNMgmtRestore, wwpn, type, detail);
}
