// A controller's cached properties, its personality and the erasure of its configuration.
#include "cna/model/adapter.h"

#include <utility>

#include "base/text.h"
#include "cna/model/erase.h"

namespace hbarm {
namespace {

uint32_t firmwareStatusOf(std::string_view text) {
  constexpr uint32_t kUnknown = 2;
  constexpr std::pair<std::string_view, uint32_t> kCodes[] = {
      {"Ready", 1}, {"Working", 3}, {"Degraded", 4}, {"Critical", 5}, {"Failed", 6}};
  for (const auto& [status, code] : kCodes) {
    if (status == text) return code;
  }
  return kUnknown;
}

std::string_view bestSerialNumber(const MAL_ADAPTER_PROPERTIES& read) {
  for (const auto serial : {textOf(read.SerialNumber), textOf(read.OEMSerialNumber), textOf(read.VorkadSerialNumber)}) {
    if (!serial.empty() && serial != "N/A" && serial != "n/a") return serial;
  }
  return "N/A";
}

/// The properties for which the controller always has the last word.
void takeOver(ControllerProperties& cache, const MAL_ADAPTER_PROPERTIES& read) {
  cache.ActiveFirmwareVersion = textOf(read.ActiveFirmwareVersion);
  cache.FirmwareVersionOnFlash = textOf(read.FirmwareVersionOnFlash);
  cache.BIOSVersion = textOf(read.BIOSVersion);
  cache.BootCodeVersion = textOf(read.BootCodeVersion);
  cache.Manufacturer = textOf(read.Manufacturer);
  cache.VorkadSerialNumber = textOf(read.VorkadSerialNumber);
  cache.OEMSerialNumber = textOf(read.OEMSerialNumber);
  cache.Capabilities = textOf(read.Capabilities);
  cache.IPLFileName = textOf(read.IPLFileName);
  cache.NCSIVersion = textOf(read.NCSIVersion);
  cache.FCoEUniversalVersion = textOf(read.FCoEUniversalVersion);
  cache.FCoEx86BIOSVersion = textOf(read.FCoEx86BIOSVersion);
  cache.FCoEEFIVersion = textOf(read.FCoEEFIVersion);
  cache.FCoEFCODEVersion = textOf(read.FCoEFCODEVersion);
  cache.UEFIBIOSVersion = textOf(read.UEFIBIOSVersion);
  cache.UEFINICVersion = textOf(read.UEFINICVersion);
  cache.UEFIFCODEVersion = textOf(read.UEFIFCODEVersion);
  cache.UEFISCSIVersion = textOf(read.UEFISCSIVersion);
  cache.PHYConfigurationId = textOf(read.PHYConfigurationId);
  cache.PHYFirmwareVersion = textOf(read.PHYFirmwareVersion);
  cache.PXEBIOSVersion = textOf(read.PXEBIOSVersion);
  cache.ControllerType = textOf(read.ControllerType);
  cache.PortControllerName = textOf(read.PortControllerName);
  cache.ProtocolSupported = textOf(read.ProtocolSupported);
  cache.FirmwareStatus = firmwareStatusOf(textOf(read.FirmwareStatus));
  cache.PersonalityManagementWord = read.PersonalityManagementWord;
  cache.MaxSupportedController = read.MaxSupportedController;
}

void findPersonality(const MAL_PERSONALITY_INFO& offer, const char* name, uint32_t& index) {
  for (uint32_t i = 0; i < offer.NumAvailable; ++i) {
    if (std::memcmp(offer.Available[i], name, MAL_PERSONALITY_NAME_SIZE) != 0) continue;
    index = i;
    return;
  }
}

}  // namespace

CnaAdapter::CnaAdapter(uint32_t tag, HBAFeatureLogFile* logFile, CCvnCNAMgmt* manager)
    : m_MelvantTag(tag), manager_(manager), eventLog_(tag) {
  log = logFile;
  oemIndicator = 0;
}

CnaAdapter::~CnaAdapter() = default;

CnaAdapter& CnaAdapter::operator=(const CnaAdapter& other) {
  if (this == &other) return *this;
  static_cast<ControllerProperties&>(*this) = {.Capabilities = Capabilities,
                                               .PHYConfigurationId = PHYConfigurationId,
                                               .PHYFirmwareVersion = PHYFirmwareVersion,
                                               .VorkadSerialNumber = VorkadSerialNumber,
                                               .OEMSerialNumber = OEMSerialNumber,
                                               .PersonalityManagementWord = PersonalityManagementWord,
                                               .PCIExpressLinkSpeed = PCIExpressLinkSpeed,
                                               .PCIExpressBusWidth = PCIExpressBusWidth};
  const auto retire = [this](auto&... lists) {
    ((std::move(lists.begin(), lists.end(), std::back_inserter(retired_)), lists.clear()), ...);
  };
  retire(nics, iscsis, fcoes, ports_);
  name.clear();
  asicGeneration = generation::kDravon;
  generationKnown_ = oemIndicatorRead = false;
  m_MelvantTag = 0;
  oemIndicator = 0;
  baseMac_ = {};
  return *this;
}

RM_STATUS CnaAdapter::GetProps() {
  if (isFresh(lastRefreshTime_)) return lastRefreshResult_;
  if (MAL_isControllerAlive(m_MelvantTag) == 0) return lastRefreshResult_ = RM_STATUS_ERROR;

  MAL_ADAPTER_PROPERTIES read{};
  if (const RM_STATUS status = MAL_GetQZProperties(m_MelvantTag, &read)) {
    boardLog().entry("[GetProps]MAL_GetQZProperties returned status= %u\n .qz tag= %u", status, m_MelvantTag);
    return status;
  }
  takeOver(*this, read);
  // What the VPD or the Fibre Channel driver said at start-up is more exact than what the controller says.
  if (Description.empty()) Description = textOf(read.Description);
  if (ModelNumber.empty()) ModelNumber = textOf(read.ModelNumber);
  takeModelFromPorts();
  if (lacksName()) name = bestSerialNumber(read);
  if (!pcieTextsFromFcPort_) {
    PCIExpressLinkSpeed = textOf(read.PCIExpressLinkSpeed);
    PCIExpressBusWidth = textOf(read.PCIExpressBusWidth);
  }
  takeGenerationFromDescription();
  temperature.degrees = static_cast<uint8_t>(read.OnDieTemperature);

  lastRefreshTime_ = steadyNow();
  return lastRefreshResult_ = RM_STATUS_OK;
}

void CnaAdapter::takeModelFromPorts() {
  for (const auto& port : ports_) {
    if (port->fcoeCount == 0 || port->BoardNumber == RM_NO_BOARD) continue;
    if (port->model.empty() || port->model == ModelNumber) continue;
    ModelNumber = port->model;
    return;
  }
}

void CnaAdapter::takeGenerationFromDescription() {
  constexpr std::string_view kFamily = "Melvant ";
  const size_t at = Description.find(kFamily);
  if (at == Description.npos) return;
  generationKnown_ = true;
  if (at + kFamily.size() < Description.size()) asicGeneration = Description[at + kFamily.size()];
}

RM_STATUS CnaAdapter::GetAdapterPersonalityInfo(RM_PersonalityInfo* info) const {
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  MAL_PERSONALITY_INFO offer{};
  const RM_STATUS status = MAL_GetAdapterPersonalityInfo(m_MelvantTag, &offer);
  boardLog().comment("CMelvant::GetAdapterPersonalityInfo. m_MelvantTag: 0x%x", m_MelvantTag);
  boardLog().entry("MAL_GetAdapterPersonalityInfo status: 0x%x", status);
  if (status != RM_STATUS_OK) return status;

  const uint32_t room = std::exchange(info->NumberOfEntries, offer.NumAvailable);
  if (room < offer.NumAvailable) {
    boardLog().entry(
        "Returning RM_STATUS_ERROR_MORE_DATA...\n"
        "    (in)pPersInfo->NumberOfEntries:%u\n"
        "    (required)PersonalityProp.NumAvailPersonalities:%u",
        room, offer.NumAvailable);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  findPersonality(offer, offer.CurrentPersonality, info->CurrentPersonalityInd);
  findPersonality(offer, offer.ConfiguredPersonality, info->ConfigPersonalityInd);
  boardLog().entry(
      "pPersInfo->NumberOfEntries:        %u\n"
      "pPersInfo->CurrentPersonalityInd:  %u\n"
      "pPersInfo->ConfigPersonalityInd:   %u",
      info->NumberOfEntries, info->CurrentPersonalityInd, info->ConfigPersonalityInd);
  for (uint32_t i = 0; i < offer.NumAvailable; ++i) {
    fillText(info->entries[i].Name, textOf(offer.Available[i]));
    boardLog().entry("PersonalityProp.AvailPersonalities[%u].Name:  %.20s", i, offer.Available[i]);
  }
  return RM_STATUS_OK;
}

RM_STATUS CnaAdapter::ChangeAdapterPersonality(const char* personality) const {
  if (personality == nullptr) return RM_STATUS_ERROR_ARG;
  char wanted[MAL_PERSONALITY_NAME_SIZE]{};
  copyText(wanted, personality);
  const RM_STATUS status = MAL_ChangeAdapterPersonality(m_MelvantTag, wanted);
  boardLog().comment("CMelvant::ChangeAdapterPersonality. m_MelvantTag: 0x%x", m_MelvantTag);
  boardLog().entry("MAL_ChangeAdapterPersonality status: 0x%x . NewPersonality: %s", status, wanted);
  return status;
}

RM_STATUS CnaAdapter::GetVNTagState(uint32_t* state) const {
  return state == nullptr ? RM_STATUS_ERROR_ARG : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

RM_STATUS CnaAdapter::SetVNTagState(uint32_t /*state*/) const { return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER; }

RM_STATUS CnaAdapter::EraseConfig() const { return eraseForNextStart(m_MelvantTag, "EraseAllConfiguration"); }

}  // namespace hbarm
