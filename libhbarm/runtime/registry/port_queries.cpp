#include "runtime/registry/port_queries.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/converged.h>
#include <hbarm/converged_settings.h>
#include <hbarm/secure_management.h>

#include "base/text.h"
#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "cna/model/cache_lock.h"
#include "mal/client/node.h"
#include "runtime/identity/families.h"
#include "runtime/registry/feature_list.h"

namespace hbarm {
namespace {

constexpr std::pair<std::string_view, uint32_t> InterfaceTypeMap[] = {
    {"CX4_10GB_TYPE", 1},   {"XFP_10GB_TYPE", 2}, {"SFP_1GB_TYPE", 3},    {"SFP_PLUS_10GB_TYPE", 4},
    {"KR_10GB_TYPE", 5},    {"KX4_10GB_TYPE", 6}, {"BASET_10GB_TYPE", 7}, {"BASET_1000_TYPE", 8},
    {"BASEX_1000_TYPE", 9}, {"SGMII_TYPE", 10},   {"QSFP_TYPE", 11},
};

/// `key` is a name or a board number.
template <class Key>
const HbaPort* portOf(Key key) {
  return gMainFeatureList.GetHbaPortObject(key);
}

template <class Key>
CnaFunction* functionOf(Key key) {
  const CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  return manager != nullptr ? manager->GetCnaFunction(key) : nullptr;
}

const CnaAdapter* convergedAdapterOf(HBA_NAME name) {
  const CnaFunction* function = functionOf(name);
  return function != nullptr ? function->Adapter : nullptr;
}

const HbaAdapter* fcAdapterOf(HBA_NAME name) {
  const HbaPort* port = portOf(name);
  return port != nullptr ? port->adapter : nullptr;
}

PortKind kindOf(const HbaPort& port) {
  if (port.m_drvInfoVer == 0) return kPortKindFc;
  if (port.fcoeMapped || port.isFcoe()) return kPortKindFcoe;
  if (port.m_PortType == PortType::BrevikFc) return kPortKindBrevikFc;
  return port.m_PortType == PortType::Fennix ? kPortKindFennix : kPortKindFc;
}

std::optional<uint32_t> numberOf(const HbaPort& port, uint32_t tag) {
  switch (tag) {
    case RM_ATTR_DEVICE_ID: return port.m_DevId;
    case RM_ATTR_SLI_MODE: return port.m_drvInfoVer != 0 ? std::optional(port.sliMode) : std::nullopt;
    case RM_ATTR_PCI_BUS: return port.pciBus;
    case RM_ATTR_ADAPTER_PORT_KIND:
    case RM_ATTR_PORT_KIND: return kindOf(port);
    case RM_ATTR_PCI_FUNCTION: return port.pciDeviceFunction;
    case RM_ATTR_PCI_REVISION: return port.m_RevisionId;
    case RM_ATTR_OEM_INDICATOR: return port.adapter != nullptr ? port.adapter->oemIndicator : 0;
    default: return std::nullopt;
  }
}

/// With its terminator if that fits.
RM_STATUS deliver(const std::string& text, std::span<char> out) {
  std::copy_n(text.c_str(), std::min(text.size() + 1, out.size()), out.begin());
  return RM_STATUS_OK;
}

RM_STATUS deliverVpd(const HbaPort& port, const std::string& text, std::span<char> out) {
  return port.vpdValid && !text.empty() ? deliver(text, out) : RM_STATUS_ERROR;
}

RM_STATUS deliverPortNumber(const HbaPort& port, std::span<char> out) {
  if (port.portNumberValid && port.vpdPortNumber != kNoPortNumber) {
    return deliver(std::to_string(port.vpdPortNumber), out);
  }
  deliver("", out);
  return RM_STATUS_ERROR;
}

RM_STATUS deliverPortNames(const HbaPort& port, std::span<char> out) {
  if (port.adapter == nullptr) return RM_STATUS_OK;
  const std::string& names = port.adapter->portNameList;
  return names.empty() ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : deliver(names, out);
}

template <class Getter, class Out, class... Size>
RM_STATUS ask(Getter get, const HbaPort* port, uint32_t tag, Out* out, Size... size) {
  if (out == nullptr) return RM_STATUS_ERROR_ARG;
  return port != nullptr ? get(port, tag, out, size...) : RM_STATUS_ERROR_NOT_VORKAD_PORT;
}

RM_STATUS nameOf(const HbaPort* port, HBA_NAME* name) {
  if (port == nullptr) return RM_STATUS_ERROR;
  *name = port->m_HbaName;
  return RM_STATUS_OK;
}

RM_STATUS nameOf(const CnaFunction* function, HBA_NAME* name) {
  if (function == nullptr) return RM_STATUS_ERROR;
  const CacheLock lock;
  *name = function->HbaName;
  return RM_STATUS_OK;
}

}  // namespace

RM_STATUS GetFCAttrInt32(const HbaPort* port, uint32_t tag, uint32_t* value) {
  if (port == nullptr || value == nullptr) return RM_STATUS_ERROR_ARG;
  const auto number = numberOf(*port, tag);
  if (!number) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *value = *number;
  return RM_STATUS_OK;
}

RM_STATUS GetFCAttrInt64(const HbaPort* port, uint32_t tag, uint64_t* value) {
  if (port == nullptr || value == nullptr) return RM_STATUS_ERROR_ARG;
  if (tag != RM_ATTR_DRIVER_FEATURES || port->m_drvInfoVer == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *value = port->m_drvFeatureList;
  return RM_STATUS_OK;
}

RM_STATUS GetFCAttrString(const HbaPort* port, uint32_t tag, char* text, uint32_t size) {
  if (port == nullptr || text == nullptr) return RM_STATUS_ERROR_ARG;
  const std::span out(text, size);
  switch (tag) {
    case RM_ATTR_SERIAL_NUMBER:
      return deliver(port->adapter != nullptr ? port->adapter->name : port->serialNumber, out);
    case RM_ATTR_VPD_MODEL: return deliverVpd(*port, port->vpdModel, out);
    case RM_ATTR_VPD_V3:
      return port->m_PortType == PortType::MelvantFcoe ? RM_STATUS_ERROR : deliverVpd(*port, port->vpdV3, out);
    case RM_ATTR_VPD_PORT_NUMBER: return deliverPortNumber(*port, out);
    case RM_ATTR_PORT_NAME_LIST: return deliverPortNames(*port, out);
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

RM_STATUS CvnGetFCAttrInt32ByWwn(HBA_NAME wwpn, uint32_t tag, uint32_t* value) {
  return ask(GetFCAttrInt32, portOf(wwpn), tag, value);
}

RM_STATUS CvnGetFCAttrInt64ByWwn(HBA_NAME wwpn, uint32_t tag, uint64_t* value) {
  return ask(GetFCAttrInt64, portOf(wwpn), tag, value);
}

RM_STATUS CvnGetFCAttrStringByWwn(HBA_NAME wwpn, uint32_t tag, char* text, uint32_t size) {
  return ask(GetFCAttrString, portOf(wwpn), tag, text, size);
}

RM_STATUS CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t tag, uint32_t* value) {
  return ask(GetFCAttrInt32, portOf(board), tag, value);
}

RM_STATUS CvnGetFCAttrInt64ByBoardNum(uint32_t board, uint32_t tag, uint64_t* value) {
  return ask(GetFCAttrInt64, portOf(board), tag, value);
}

RM_STATUS CvnGetFCAttrStringByBoardNum(uint32_t board, uint32_t tag, char* text, uint32_t size) {
  return ask(GetFCAttrString, portOf(board), tag, text, size);
}

RM_STATUS CvnGetVpdSerialNumber(HBA_NAME name, char* text, uint32_t size) {
  if (text == nullptr) return RM_STATUS_ERROR_ARG;
  if (const HbaPort* port = portOf(name)) return deliverVpd(*port, port->vpdSerial, {text, size});
  const CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  if (manager == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  const CacheLock lock;
  return manager->GetSerialNumber(name, mutableBytesAt(text, size).data(), size);
}

uint32_t CvnGetPortNumber(uint32_t board) { return gMainFeatureList.GetPortNumber(board); }

bool CvnIsSli4(uint32_t board) { return gMainFeatureList.IsSLI4(board); }

RM_STATUS CvnGetPciIds(uint32_t board, uint16_t* device, uint16_t* vendor, uint16_t* subsystemDevice,
                       uint16_t* subsystemVendor, uint8_t* revision, uint8_t* singleFunction) {
  auto ids = std::tie(*device, *vendor, *subsystemDevice, *subsystemVendor, *revision, *singleFunction);
  if (const HbaPort* port = portOf(board)) {
    ids = std::tie(port->m_DevId, port->m_VendorId, port->m_SubDeviceId, port->m_SubVendorId, port->m_RevisionId,
                   port->singleFunction);
  } else if (const CnaFunction* function = functionOf(board)) {
    const CacheLock lock;
    ids = std::tuple(function->DeviceID, function->VendorID, function->SubsysDeviceID, function->SubsysVendorID,
                     function->revisionId(), uint8_t{0});
  } else {
    return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

bool CvnIsFCoEMapped(uint32_t board) {
  const HbaPort* port = portOf(board);
  return port != nullptr && port->fcoeMapped;
}

bool CvnIsRunningInVM() { return gMainFeatureList.IsRunningInVM(); }

RM_STATUS CvnUpdateDriverType(uint32_t /*board*/, uint8_t /*driverType*/) { return RM_STATUS_OK; }

RM_STATUS CvnGetFunction0(HBA_NAME name, HBA_NAME* function0) {
  if (const CnaAdapter* converged = convergedAdapterOf(name)) return nameOf(converged->function0, function0);
  const HbaAdapter* adapter = fcAdapterOf(name);
  return adapter != nullptr ? nameOf(adapter->function0, function0) : RM_STATUS_ERROR;
}

uint32_t CvnGetAsicNumber(HBA_NAME name) {
  const AdapterBase* adapter = convergedAdapterOf(name);
  if (adapter == nullptr) adapter = fcAdapterOf(name);
  return adapter != nullptr ? adapter->asicNumber : 0;
}

RM_STATUS CvnGetFcoeWwpn(HBA_NAME name, HBA_NAME* wwpn) {
  const CnaAdapter* adapter = convergedAdapterOf(name);
  return adapter != nullptr && !adapter->fcoes.empty() ? nameOf(adapter->fcoes.front().get(), wwpn) : RM_STATUS_ERROR;
}

bool CvnIsQZ2(HBA_NAME name) {
  const CnaFunction* function = functionOf(name);
  if (function == nullptr) return false;
  const CacheLock lock;
  return isDravonBoardPhase1(function->DeviceID);
}

RM_STATUS CvnGetPermanentMACFromCurrentMAC(HBA_NAME* permanent, HBA_NAME name) {
  const CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  if (manager == nullptr) return RM_STATUS_ERROR;
  const CnaFunction* function = manager->GetCnaFunction(name);
  return nameOf(function != nullptr ? function : manager->GetCnaFunctionFromCurrentMAC(name), permanent);
}

RM_STATUS CvnCNAEraseConfig(HBA_NAME name, int32_t kind, uint32_t /*unused*/) {
  CnaFunction* function = functionOf(name);
  if (function == nullptr) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  const CacheLock lock;
  switch (kind) {
    case RM_ERASE_ADAPTER:
      return function->Port != nullptr && function->Adapter != nullptr ? function->Adapter->EraseConfig()
                                                                       : RM_STATUS_OK;
    case RM_ERASE_PORT: return function->Port != nullptr ? function->Port->EraseConfig() : RM_STATUS_OK;
    case RM_ERASE_FUNCTION:
      return function->GetCNAType() != RM_CNA_TYPE_FCOE ? function->EraseConfig()
                                                        : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    default: return RM_STATUS_ERROR_ARG;
  }
}

RM_STATUS CvnSetZariDebugLevel(uint32_t level) {
  const CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  return manager != nullptr ? manager->SetZARIDebugLevel(level) : RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
}

bool CvnIsZariRunning() {
  const CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  return manager != nullptr && manager->IsZARIRunning();
}

const char* Feature_GetZariVersion() { return ""; }

uint32_t MapInterfaceType(const char* name) {
  for (const auto& [text, code] : InterfaceTypeMap) {
    if (text == textOrEmpty(name)) return code;
  }
  return 0;
}

bool is_Sriov_SupportedByOs() { return true; }

bool is_SecureMgmt_Enabled() { return getSecureEnabled() != 0; }

bool is_Brevik_CNA(HBA_NAME name) {
  if (const CnaAdapter* adapter = convergedAdapterOf(name)) return adapter->isBrevikCna;
  const HbaPort* port = portOf(name);
  return port != nullptr && port->m_PortType == PortType::BrevikFcoe;
}

bool is_Vellor(HBA_NAME name) {
  const CnaAdapter* adapter = convergedAdapterOf(name);
  return adapter != nullptr && adapter->isVellor;
}

bool CvnIsSriovSettable(HBA_NAME name) {
  const CnaAdapter* adapter = convergedAdapterOf(name);
  if (adapter == nullptr) return true;
  char state[35] = {};
  const mal::Node profile = mal::Node(adapter->GetHandle()).object("ProfileManagement").object("ConfiguredProfile");
  return !profile.object("Port0").object("Function0").read("SRIOVState", state) || textOf(state) != "N/A";
}

}  // namespace hbarm
