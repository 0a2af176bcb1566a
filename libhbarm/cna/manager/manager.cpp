#include "cna/manager/manager.h"

#include <hbarm/mal/tree.h>

#include <utility>

#include "base/text.h"
#include "cna/manager/enumeration.h"
#include "cna/manager/text_copy.h"
#include "runtime/registry/feature_list.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {
namespace {

uint64_t keyOf(const HBA_NAME& name) { return ByteReader(name.wwn).le64(); }

template <class Key>
CnaFunction* lookUp(const std::map<Key, CnaFunction*>& registry, Key key) {
  const auto entry = registry.find(key);
  return entry != registry.end() ? entry->second : nullptr;
}

CnaAdapter* adapterOf(const CnaFunction* function) { return function != nullptr ? function->Adapter : nullptr; }
CnaPort* portOf(const CnaFunction* function) { return function != nullptr ? function->Port : nullptr; }

template <class Field>
const iSCSILogicalHBA* logicalHbaWith(const iSCSI& function, Field iSCSILogicalHBA::*field, const Field& value) {
  for (const iSCSILogicalHBA& hba : function.logicalHbas) {
    if (hba.*field == value) return &hba;
  }
  return nullptr;
}

RM_STATUS controllerAndPortTags(const CnaFunction* function, uint32_t* adapterTag, uint32_t* portTag) {
  if (adapterOf(function) == nullptr || portOf(function) == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *adapterTag = function->Adapter->GetHandle();
  *portTag = function->Port->GetHandle();
  return RM_STATUS_OK;
}

RM_STATUS selectLogicalHba(const iSCSI& function, uint32_t* logicalTag, uint32_t* index) {
  constexpr uint32_t kMaxLogicalHbas = 16;
  if (logicalTag == nullptr || index == nullptr) return RM_STATUS_ERROR;
  const auto count = static_cast<uint32_t>(function.logicalHbas.size());
  const uint32_t wanted = std::exchange(*index, count);
  if (wanted >= std::min(count, kMaxLogicalHbas)) return RM_STATUS_ERROR_ILLEGAL_INDEX;
  *logicalTag = function.logicalHbas[wanted].tag;
  return RM_STATUS_OK;
}

/// Makes up for a missing serial number: "02-1a-2b-3c-4d-5e" gives "TSN-21A2B3C4D5E".
void nameAfterFirstMac(CnaAdapter& adapter) {
  const CnaFunction* first = nullptr;
  if (!adapter.nics.empty()) {
    first = adapter.nics.front().get();
  } else if (adapter.logicalHbaCount > 0) {
    first = adapter.iscsis.front().get();
  }
  if (first == nullptr) return;
  std::string digits = upperCase(first->MACAddress);
  std::erase(digits, '-');
  adapter.name = "TSN-" + std::string(trimFront(digits, "0"));
}

}  // namespace

CCvnCNAMgmt::CCvnCNAMgmt(CCvnFeatureList* owner, const char* logPath) : owner_(owner) {
  if (logPath != nullptr) logFile_ = openDebugLog(logPath, "CNA Board Management");
  if (!gMainFeatureList.IsInit()) gMainFeatureList.InitFeatureList();
  {
    const std::lock_guard guard(lock_);
    InitMelvantMgmt();
    for (const auto& adapter : adapters_) {
      adapter->Init(&nextBoard_);
      nicCount_ += static_cast<uint32_t>(adapter->nics.size());
      iscsiCount_ += adapter->logicalHbaCount;
      fcoeCount_ += static_cast<uint32_t>(adapter->fcoes.size());
    }
    if (adapters_.size() > 1) groupBySerialNumber();
    numberAsics(containers_);
  }
  WriteDebug();
}

CCvnCNAMgmt::CCvnCNAMgmt(const CCvnCNAMgmt& /*other*/) {}

CCvnCNAMgmt::~CCvnCNAMgmt() = default;

void CCvnCNAMgmt::InitMelvantMgmt() {
  adapters_ = enumerateConvergedAdapters(logFile_.get(), this);
  initialised_ = true;
  log().entry("[InitMelvantMgmt] ***DONE***. Time: %s", HBAFeatureLogFile::todayDate().c_str());
}

void CCvnCNAMgmt::groupBySerialNumber() {
  for (const auto& adapter : adapters_) {
    if (isMissingSerialNumber(adapter->name)) {
      nameAfterFirstMac(*adapter);
      continue;
    }
    const auto isSibling = [&](const auto& other) { return other != adapter && other->name == adapter->name; };
    if (std::none_of(adapters_.begin(), adapters_.end(), isSibling)) continue;
    if (adapter->portNameList.empty()) {
      for (const auto& port : *adapter->GetPortList()) adapter->portNameList += port->PortName;
    }
    joinAsicContainer(containers_, *adapter);
  }
}

void CCvnCNAMgmt::registerName(HBA_NAME name, CnaFunction& function) { CnaHbaNameMap.emplace(keyOf(name), &function); }

void CCvnCNAMgmt::registerCurrentMac(HBA_NAME mac, CnaFunction& function) {
  CnaTempMACMap.emplace(keyOf(mac), &function);
}

void CCvnCNAMgmt::registerBoard(uint32_t board, CnaFunction& function) { CnaBoardNumMap.emplace(board, &function); }

CnaFunction* CCvnCNAMgmt::GetCnaFunction(HBA_NAME name) const { return lookUp(CnaHbaNameMap, keyOf(name)); }
CnaFunction* CCvnCNAMgmt::GetCnaFunction(uint32_t board) const { return lookUp(CnaBoardNumMap, board); }
CnaFunction* CCvnCNAMgmt::GetCnaFunctionFromCurrentMAC(HBA_NAME mac) const { return lookUp(CnaTempMACMap, keyOf(mac)); }
CnaAdapter* CCvnCNAMgmt::GetCnaAdapter(HBA_NAME name) const { return adapterOf(GetCnaFunction(name)); }
CnaAdapter* CCvnCNAMgmt::GetCnaAdapter(uint32_t board) const { return adapterOf(GetCnaFunction(board)); }
CnaPort* CCvnCNAMgmt::GetCnaPort(HBA_NAME name) const { return portOf(GetCnaFunction(name)); }
CnaPort* CCvnCNAMgmt::GetCnaPort(uint32_t board) const { return portOf(GetCnaFunction(board)); }

RM_STATUS CCvnCNAMgmt::GetBoardNum(HBA_NAME name, uint32_t* board) const {
  const CnaFunction* function = GetCnaFunction(name);
  if (const auto* nic = dynamic_cast<const NIC*>(function)) {
    *board = nic->BoardNumber;
  } else if (const auto* fcoe = dynamic_cast<const FCoE*>(function)) {
    *board = fcoe->BoardNumber;
  } else {
    const auto* iscsi = dynamic_cast<const iSCSI*>(function);
    const auto* hba = iscsi != nullptr ? logicalHbaWith(*iscsi, &iSCSILogicalHBA::name, name) : nullptr;
    if (hba == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *board = hba->BoardNumber;
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnCNAMgmt::GetAddress(uint32_t board, HBA_NAME* name) const {
  const CnaFunction* function = GetCnaFunction(board);
  if (function == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (const auto* iscsi = dynamic_cast<const iSCSI*>(function)) {
    const auto* hba = logicalHbaWith(*iscsi, &iSCSILogicalHBA::BoardNumber, board);
    if (hba == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *name = hba->name;
  } else {
    *name = function->HbaName;
  }
  return RM_STATUS_OK;
}

RM_STATUS CCvnCNAMgmt::GetTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                               uint32_t* index) const {
  const CnaFunction* function = GetCnaFunction(name);
  if (adapterOf(function) == nullptr) return RM_STATUS_ERROR;
  if (function->GetCNAType() == RM_CNA_TYPE_FCOE) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (adapterTag == nullptr || functionTag == nullptr) return RM_STATUS_ERROR;

  const auto* iscsi = dynamic_cast<const iSCSI*>(function);
  const bool namesLogicalHba = iscsi != nullptr && name != iscsi->HbaName;
  if (namesLogicalHba) {
    const auto* hba = logicalHbaWith(*iscsi, &iSCSILogicalHBA::name, name);
    if (hba == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
    if (logicalTag == nullptr) return RM_STATUS_ERROR;
    *logicalTag = hba->tag;
  }
  *adapterTag = function->Adapter->GetHandle();
  *functionTag = function->GetHandle();
  return iscsi != nullptr && !namesLogicalHba ? selectLogicalHba(*iscsi, logicalTag, index) : RM_STATUS_OK;
}

RM_STATUS CCvnCNAMgmt::GetPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag) const {
  return controllerAndPortTags(GetCnaFunction(name), adapterTag, portTag);
}

RM_STATUS CCvnCNAMgmt::GetPortDiscoConfigTags(uint32_t board, uint32_t* adapterTag, uint32_t* portTag) const {
  return controllerAndPortTags(GetCnaFunction(board), adapterTag, portTag);
}

RM_STATUS CCvnCNAMgmt::GetSerialNumber(HBA_NAME name, uint8_t* buffer, uint32_t size) const {
  if (buffer == nullptr) return RM_STATUS_ERROR_ARG;
  const CnaFunction* function = GetCnaFunction(name);
  if (function == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  return giveText({buffer, size}, function->SerialNumber);
}

RM_STATUS CCvnCNAMgmt::GetCnaFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count) const {
  const CnaPort* port = GetCnaPort(name);
  if (names == nullptr || count == nullptr || port == nullptr) return RM_STATUS_ERROR;
  const uint32_t room = std::exchange(*count, static_cast<uint32_t>(port->functions.size()));
  if (room < *count) return RM_STATUS_ERROR_MORE_DATA;
  for (const CnaFunction* function : port->functions) *names++ = function->HbaName;
  return RM_STATUS_OK;
}

RM_STATUS CCvnCNAMgmt::GetEventLogs(HBA_NAME name, _RM_CNA_EVENT_LOG* log) const {
  if (log == nullptr) return RM_STATUS_ERROR;
  const CnaFunction* function = GetCnaFunction(name);
  if (function == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (function->Adapter == nullptr) return RM_STATUS_ERROR;

  EventLog& events = *function->Adapter->GetEventLogObject();
  events.GetEventLogEntries();
  const uint32_t room = std::exchange(log->count, events.GetSize());
  const auto entries = std::exchange(events.entries, {});
  if (room < entries.size()) return RM_STATUS_ERROR_MORE_DATA;
  std::copy(entries.begin(), entries.end(), &log->entries[0]);
  return RM_STATUS_OK;
}

RM_STATUS CCvnCNAMgmt::ClearEventLogs(HBA_NAME name) const {
  CnaAdapter* adapter = GetCnaAdapter(name);
  return adapter != nullptr ? adapter->GetEventLogObject()->ClearEventLogs() : RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS CCvnCNAMgmt::SetZARIDebugLevel(uint32_t level) const { return MAL_SetZariDebugLevel(level); }

}  // namespace hbarm
