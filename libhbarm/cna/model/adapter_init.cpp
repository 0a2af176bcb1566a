// Finding a controller's ports and functions, and tying them together.
#include <hbarm/mal/controller.h>
#include <hbarm/mal/enumerations.h>

#include <utility>

#include "adapter/sli/commands.h"
#include "api/vpd.h"
#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "mal/client/node.h"
#include "platform/maker_ids.h"
#include "runtime/identity/families.h"
#include "runtime/registry/feature_list.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {

/// What differs between the kinds in the steps that they share.
struct FunctionKind {
  const char* name;
  int logIndent;
  uint32_t CnaPort::*countOnPort;
  bool (*isDravon)(uint32_t deviceId);
  bool (*isQuessa)(uint32_t deviceId);
  bool (*isVellor)(uint32_t deviceId);
};

namespace {

constexpr FunctionKind kIscsi{"iSCSI",           15, &CnaPort::iscsiCount, isDravoniSCSIBoard, isQuessaiSCSIBoard,
                              isVelloriSCSIBoard};
constexpr FunctionKind kNic{"NIC", 13, &CnaPort::nicCount, isDravonNICBoard, isQuessaNICBoard, isVellorNICBoard};
constexpr FunctionKind kFcoe{"FCoE", 0, &CnaPort::fcoeCount, isDravonFCoEBoard, isQuessaFCoEBoard, isVellorFCoEBoard};

// In degrees, for controllers that report no thresholds of their own.
constexpr uint8_t kCriticalTemperature = 110;
constexpr uint8_t kWarningTemperature = 105;
constexpr uint8_t kBrevikWarningTemperature = 100;

/// In a logical HBA's name, the byte that holds its index.
constexpr size_t kLogicalIndexByte = 6;

RM_STATUS enumerate(MAL_TAG parent, MAL_GID kind, mal::TagList& found) {
  return MAL_EnumerateHbas(parent, kind, &found.count, found.list);
}

void attach(CnaFunction& function, const FunctionKind& kind, CnaPort& port) {
  function.Port = &port;
  function.PortNameNumber = port.PortNameNumber;
  port.functions.push_back(&function);
  ++(port.*kind.countOnPort);
}

}  // namespace

std::unique_ptr<CnaPort> CnaAdapter::makePort(uint32_t tag) const { return std::make_unique<CnaPort>(tag, log); }
std::unique_ptr<NIC> CnaAdapter::makeNic(uint32_t tag) const { return std::make_unique<NIC>(tag, log); }

void CnaAdapter::Init(uint32_t* nextBoard) {
  InitPhysicalPortMgmt();
  InitiSCSIMgmt(nextBoard);
  InitNICMgmt(nextBoard);
  InitFCoEMgmt();
  initialised = true;
}

void CnaAdapter::InitPhysicalPortMgmt() {
  mal::TagList found;
  if (const RM_STATUS status = enumerate(m_MelvantTag, MAL_GID_PortDiscoveryAndConfiguration, found)) {
    boardLog().entry(
        "[InitPhysicalPortMgmt]MAL_EnumerateHbas (MAL_GID_PortDiscoveryAndConfiguration) failed. Error= %u\n"
        " .MelvoTag tag= 0x%x\n",
        status, m_MelvantTag);
    found.count = 0;
  } else {
    boardLog().entry(
        "[InitPhysicalPortMgmt]MAL_EnumerateHbas (MAL_GID_PortDiscoveryAndConfiguration) OK.\n"
        " MelvoTag= 0x%x , PhysCount= %u\n",
        m_MelvantTag, found.count);
  }

  int32_t instance = 0;
  for (const MAL_TAG tag : found.first()) {
    CnaPort& port = *ports_.emplace_back(makePort(tag));
    port.InstanceNumber = instance++;
    port.SerialNumber = name;
    port.Adapter = this;
    if (const RM_STATUS status = port.GetProps()) {
      boardLog().entry("[InitPhysicalPortMgmt]GetPortProps failed. Error= %u\n .PhysicalTag= 0x%x\n", status, tag);
    }
  }
  std::sort(ports_.begin(), ports_.end(), [](const auto& a, const auto& b) {
    return std::pair(a->PortNameNumber, a->InstanceNumber) < std::pair(b->PortNameNumber, b->InstanceNumber);
  });
  readLoopbackSupport();
}

void CnaAdapter::readLoopbackSupport() {
  constexpr const char* kStep = "[InitNICMgmt]MAL_Diagnostics_GetAttributes(m_MelvantTag, &PortDiagProperties)";
  uint32_t supported = 0;
  if (const RM_STATUS status = MAL_GetDiagnosticsProperties(m_MelvantTag, &supported)) {
    boardLog().entry("%s failed. Error= %u\n .MelvoTag= 0x%x\n", kStep, status, m_MelvantTag);
    return;
  }
  boardLog().entry("%s OK.\n MelvoTag= 0x%x\n", kStep, m_MelvantTag);
  // A controller that does not say gets the benefit of the doubt.
  if (supported != MAL_OFF) loopbackSupported_ = true;
}

void CnaAdapter::InitiSCSIMgmt(uint32_t* nextBoard) {
  mal::TagList found;
  if (const RM_STATUS status = enumerate(m_MelvantTag, MAL_GID_iSCSIPhysicalHBA, found)) {
    boardLog().entry("[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSIPhysicalHBA)failed. Error= %u\n .MelvoTag= %u\n",
                     status, m_MelvantTag);
    return;
  }
  boardLog().entry("[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSIPhysicalHBA) OK.\n MelvoTag= 0x%x , PhysCount= %u\n",
                   m_MelvantTag, found.count);

  for (const MAL_TAG tag : found.first()) {
    iSCSI& function = *iscsis.emplace_back(std::make_unique<iSCSI>(tag, log));
    adopt(function, iscsis.size() - 1);
    if (const RM_STATUS status = function.GetProps(false)) {
      boardLog().entry("[InitiSCSIMgmt]GetiSCSIProps failed. Error= %u\n .PhysicalTag= 0x%x\n", status, tag);
    }
    boardLog().entry(
        "[InitiSCSIMgmt]Calling MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA). MelvoTag= 0x%x. PhysicalTag= 0x%x\n"
        " Time: %s",
        m_MelvantTag, tag, HBAFeatureLogFile::todayDate().c_str());
    if (function.InstanceNumber == 0) {
      scanVpd(function, kIscsi);
      setDefaultThresholds(kWarningTemperature);
    }
    addLogicalHbas(function, nextBoard);
    tieToPort(function, kIscsi);
    learnGeneration(function, kIscsi);
    noteFunction0(function);
  }
}

void CnaAdapter::addLogicalHbas(iSCSI& function, uint32_t* nextBoard) {
  mal::TagList found;
  if (const RM_STATUS status = enumerate(function.FunctionTag, MAL_GID_iSCSILogicalHBA, found)) {
    boardLog().entry(
        "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA) failed. Error= %u\n"
        " MelvoTag= 0x%x .PhysicalTag= 0x%x\n",
        status, m_MelvantTag, function.FunctionTag);
    return;
  }
  boardLog().entry(
      "[InitiSCSIMgmt]MAL_EnumerateHbas (MAL_GID_iSCSILogicalHBA) returned OK.\n"
      " MelvoTag= 0x%x .PhysicalTag= 0x%x .LogicalCount= 0x%x\n Time: %s",
      m_MelvantTag, function.FunctionTag, found.count, HBAFeatureLogFile::todayDate().c_str());

  for (const MAL_TAG tag : found.first()) {
    const auto index = static_cast<int32_t>(function.logicalHbas.size());
    iSCSILogicalHBA hba{.tag = tag, .InstanceNumber = index, .name = function.HbaName, .BoardNumber = (*nextBoard)++};
    hba.name.wwn[kLogicalIndexByte] = static_cast<uint8_t>(index);
    function.logicalHbas.push_back(hba);
    ++logicalHbaCount;
    manager_->registerBoard(hba.BoardNumber, function);
    manager_->registerName(hba.name, function);
  }
}

void CnaAdapter::InitNICMgmt(uint32_t* nextBoard) {
  mal::TagList found;
  if (const RM_STATUS status = enumerate(m_MelvantTag, MAL_GID_NicPhysicalHBA, found)) {
    boardLog().entry("[InitNICMgmt]MAL_EnumerateHbas (MAL_GID_NicPhysicalHBA) failed. Error= %u\n .MelvoTag= 0x%x\n",
                     status, m_MelvantTag);
    return;
  }
  boardLog().entry("[InitNICMgmt]MAL_EnumerateHbas (MAL_GID_NicPhysicalHBA) OK.\n MelvoTag= 0x%x , PhysCount= %u\n",
                   m_MelvantTag, found.count);

  for (const MAL_TAG tag : found.first()) {
    NIC& function = *nics.emplace_back(makeNic(tag));
    adopt(function, nics.size() - 1);
    function.BoardNumber = (*nextBoard)++;
    if (const RM_STATUS status = function.GetProps(true)) {
      boardLog().entry("[InitNICMgmt]GetNICProps failed. Error= %u\n .PhysicalTag= 0x%x\n", status, tag);
    }
    noteBaseMac(function);
    tieToPort(function, kNic);
    if (function.InstanceNumber == 0) {
      scanVpd(function, kNic);
      setDefaultThresholds(isBrevikNICBoard(function.DeviceID) ? kBrevikWarningTemperature : kWarningTemperature);
    }
    learnGeneration(function, kNic);
    setDefaultModel();
    manager_->registerBoard(function.BoardNumber, function);
    manager_->registerName(function.HbaName, function);
    manager_->registerCurrentMac(function.CurrentMacName, function);
    noteFunction0(function);
    noteMakersNic(function);
  }
}

// FCoE functions are not in the tree. The Fibre Channel model knows them, and a port names its own by factory WWPN.
void CnaAdapter::InitFCoEMgmt() {
  const HbaPortSet* fcPorts = gMainFeatureList.GetHbaPortList();
  if (fcPorts == nullptr) return;
  for (HbaPort* fcPort : *fcPorts) {
    const std::string current = wwnText(fcPort->m_HbaName);
    const std::string factory = wwnText(fcPort->m_DefaultWWPN);
    if (isZero(fcPort->m_DefaultWWPN)) {
      boardLog().entry(
          "[InitFCoEMgmt] Warning: HbaPort DefaultWWPN is invalid\n"
          "   HbaPort BoardNum    : %u\n"
          "   HbaPort HbaName     : %s\n"
          "   HbaPort DefaultWWPN : %s\n",
          fcPort->board, current.c_str(), factory.c_str());
      continue;
    }
    if (!fcPort->isFcoe() || fcPort->fcoeMapped) continue;
    const auto port = std::find_if(ports_.begin(), ports_.end(),
                                   [&](const auto& candidate) { return candidate->FCoEWWPN == fcPort->m_DefaultWWPN; });
    if (port == ports_.end()) continue;

    fcPort->fcoeMapped = true;
    boardLog().entry(
        "[InitFCoEMgmt] ZARI FCoEWWPN == HbaPort DefaultWWPN\n"
        "HbaPort HbaName     : %s\n"
        "HbaPort DefaultWWPN : %s\n"
        "PortDiscoConfig FCoEWWPN : %s\n",
        current.c_str(), factory.c_str(), factory.c_str());
    exchangeWithFcPort(*fcPort, **port);
    addFcoeFunction(*fcPort, **port);
  }
}

/// Each of the two models learns what only the other knows.
void CnaAdapter::exchangeWithFcPort(HbaPort& fcPort, CnaPort& port) {
  port.FCoEWWPN = fcPort.m_HbaName;
  port.BoardNumber = fcPort.board;
  if (!fcPort.vpdModel.empty()) {
    ModelNumber = port.model = fcPort.vpdModel;
  } else {
    fcPort.vpdModel = ModelNumber;
    fcPort.serialNumber = name;
    fcPort.vpdPortNumber = static_cast<uint32_t>(port.PortNameNumber);
    fcPort.vpdValid = fcPort.portNumberValid = true;
  }
  if (!std::exchange(oemIndicatorRead, true))
    oemIndicator = static_cast<int32_t>(SLI_CFG_GetOEMIndicator(fcPort.board));
  fcPort.portNumber = static_cast<uint32_t>(port.PortNumber);
  fcPort.portName = static_cast<uint32_t>(port.PortNameNumber);
  if (!pcieTextsFromFcPort_ && fcPort.linkInfoValid) {
    PCIExpressLinkSpeed = fcPort.linkSpeed;
    PCIExpressBusWidth = fcPort.linkWidth;
    pcieTextsFromFcPort_ = true;
  }
}

void CnaAdapter::addFcoeFunction(const HbaPort& fcPort, CnaPort& port) {
  FCoE& function = *fcoes.emplace_back(std::make_unique<FCoE>(fcPort.m_HbaName, log));
  function.SerialNumber = fcPort.serialNumber;
  function.PortNumber = static_cast<int32_t>(fcPort.vpdPortNumber);
  function.FunctionTag = port.GetHandle();
  function.BoardNumber = port.BoardNumber;
  function.DeviceID = fcPort.m_DevId;
  function.VendorID = fcPort.m_VendorId;
  function.SubsysVendorID = fcPort.m_SubVendorId;
  function.SubsysDeviceID = fcPort.m_SubDeviceId;
  function.PciClassRevision = fcPort.m_RevisionId;
  function.Bus = fcPort.pciBus;
  function.Device = fcPort.pciDevice;
  function.Function = fcPort.pciDeviceFunction;
  function.Adapter = this;
  attach(function, kFcoe, port);
  manager_->registerName(function.HbaName, function);
  manager_->registerBoard(function.BoardNumber, function);
  noteFunction0(function);
  learnGeneration(function, kFcoe);
}

void CnaAdapter::adopt(CnaFunction& function, size_t instance) {
  function.InstanceNumber = static_cast<int32_t>(instance);
  function.SerialNumber = name;
  function.Adapter = this;
}

void CnaAdapter::tieToPort(CnaFunction& function, const FunctionKind& kind) {
  for (const auto& port : ports_) {
    if (port->PortNumber == function.PortNumber) return attach(function, kind, *port);
  }
}

void CnaAdapter::scanVpd(CnaFunction& function, const FunctionKind& kind) {
  uint8_t vpd[RM_VPD_SIZE]{};
  uint32_t length = MAL_VPD_SIZE;
  if (const RM_STATUS status = MAL_GetVPD(function.FunctionTag, vpd, &length)) {
    boardLog().entry("[Init%sMgmt]%s GetVPD failed. Error= %u\n", kind.name, kind.name, status);
    return;
  }
  const auto fields = convertVpd(vpd, length) == RM_STATUS_OK ? vpdFieldsOf(vpd) : std::vector<VpdField>();
  if (fields.empty()) boardLog().entry("[Init%sMgmt]No VPD data\n", kind.name);

  const auto replace = [&](std::string& text, const std::string& value, const char* what) {
    if (text == value) return;
    boardLog().entry("[Init%sMgmt]Replace current %s: %s\n%*swith VPD %s:        %s\n", kind.name, what, text.c_str(),
                     kind.logIndent, "", what, value.c_str());
    text = value;
  };
  for (const VpdField& field : fields) {
    const std::string value(field.value);
    if (field.keyword == "V2") replace(ModelNumber, value, "model");
    if (field.keyword == "V1") replace(Description, value, "model desc");
    if (field.keyword == "SN" && lacksName()) {
      boardLog().entry(
          "[Init%sMgmt]Replaced current empty QZ serial number: %s\n"
          "             with VPD serial number:        %s\n",
          kind.name, name.c_str(), value.c_str());
      name = function.SerialNumber = value;
    }
  }
}

void CnaAdapter::setDefaultThresholds(uint8_t warning) {
  if (temperature.degrees == 0 || temperature.critical != 0) return;
  temperature.critical = kCriticalTemperature;
  temperature.warning = warning;
}

void CnaAdapter::learnGeneration(const CnaFunction& function, const FunctionKind& kind) {
  if (generationKnown_) return;
  if (kind.isDravon(function.DeviceID)) {
    asicGeneration = generation::kDravon;
  } else if (kind.isQuessa(function.DeviceID)) {
    asicGeneration = generation::kQuessa;
  } else if (kind.isVellor(function.DeviceID)) {
    asicGeneration = generation::kVellor;
    isVellor = true;
  } else {
    return;
  }
  generationKnown_ = true;
}

void CnaAdapter::setDefaultModel() {
  constexpr std::pair<char, const char*> kModels[] = {
      {generation::kDravon, "Dravon"}, {generation::kQuessa, "Quessa"}, {generation::kVellor, "Vellor"}};
  // Firmware has the same ways of saying "none" for a model as for a serial number.
  if (!isMissingSerialNumber(ModelNumber)) return;
  for (const auto& [digit, model] : kModels) {
    if (digit == asicGeneration) ModelNumber = model;
  }
}

void CnaAdapter::noteFunction0(CnaFunction& function) {
  if (function.Function != 0) return;
  function0 = &function;
  sortKey = static_cast<uint32_t>(function.PortNameNumber);
}

void CnaAdapter::noteBaseMac(const NIC& function) {
  const auto mac = ByteReader(function.HbaName.wwn).read<decltype(baseMac_)>();
  if (!allZero(baseMac_) && baseMac_ <= mac) return;
  baseMac_ = mac;
  baseMacText_ = hexText(mac);
}

void CnaAdapter::noteMakersNic(const NIC& function) {
  if (function.VendorID != maker::kVendorId) return;
  if (isBrevikNICBoard(function.DeviceID)) {
    isBrevikCna = true;
    asicGeneration = generation::kBrevik;
  } else if (function.DeviceID == device::kVellorNic) {
    asicGeneration = generation::kVellor;
  }
}

}  // namespace hbarm
