#include "runtime/registry/model/port_discovery.h"

#include <hlk/driver_info.h>

#include <sstream>

#include <hbarm/config_regions.h>
#include <hlk/regions.h>
#include "adapter/identification.h"
#include "adapter/pci_config.h"
#include "adapter/sli/commands.h"
#include "api/vpd.h"
#include "base/text.h"
#include "platform/maker_ids.h"
#include "runtime/convert.h"
#include "runtime/identity/families.h"
#include "runtime/identity/vpd_program_types.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/feature_list.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {

HLK_BRD_INFO brdInfoFeatureMgmt[MAXHOSTADAPTERS];

namespace {

PortType portTypeOf(uint16_t deviceId) {
  if (isMelvantFCoEBoard(deviceId)) return PortType::MelvantFcoe;
  if (isBrevikFCBoard(deviceId)) return PortType::BrevikFc;
  if (isBrevikFCoEBoard(deviceId)) return PortType::BrevikFcoe;
  if (isFennixBoard(deviceId)) return PortType::Fennix;
  return PortType::PlainFc;
}

void takeVpdField(HbaPort& port, const VpdField& field) {
  if (field.keyword == "VG") {
    if (field.value.ends_with(formatText("%04X", maker::kPlatformOem))) port.oemPlatform = true;
  } else if (field.keyword == "V2") {
    port.vpdModel = field.value;
  } else if (field.keyword == "SN") {
    port.vpdSerial = field.value;
  } else if (field.keyword == "V3") {
    port.vpdV3 = field.value;
  } else if (field.keyword == "V4") {
    const bool letter = !field.value.empty() && field.value[0] >= 'A' && field.value[0] <= 'Z';
    port.vpdPortNumber = letter ? field.value[0] : Convert::StringToInt32(field.value);
  }
}

/// Fills in one port.
class PortReader {
 public:
  PortReader(HbaPort& port, HBAFeatureLogFile* log) : port_(port), board_(port.board), log_(log) {}

  /// `record` is null for a board that discovery no longer reports.
  void read(const HLK_BRD_INFO* record) {
    if ((readDriverInfo(4) || readDriverInfo(2)) && record != nullptr) takeLocation(*record);
    readPciIds();
    if (IsPCIExpressUsingDeviceID(port_.family) > kBusUlmar) readPciExpressLink();
    port_.m_PortType = portTypeOf(port_.m_DevId);
    if (port_.isFcoe()) readFactoryName();
    if (port_.isBrevikFcOrFennix() || port_.m_PortType == PortType::BrevikFcoe) readPortNumber();
    if (driverHasVpd()) readVpd();
    SerialNumber serial{};
    if (GetSerialNumUsingBoardNum(board_, serial.data()) == RM_STATUS_OK) port_.serialNumber = textOf(serial);
  }

 private:
  void logFailure(const std::string& what, uint32_t status) const {
    if (log_ == nullptr) return;
    log_->entry(formatText("[InitFeatureList]%sreturned: %u for board: %u", what.c_str(), status, board_));
  }

  bool readDriverInfo(uint8_t version) {
    HLK_DRV_INFO info{};
    info.version = version;
    if (const uint32_t status = HLK_GetDrvInfo(board_, &info); status != HLK_OK) {
      logFailure(formatText("HLK_GetDrvInfo (v%d)", version), status);
      return false;
    }
    port_.m_drvInfoVer = info.version;
    port_.m_drvType = info.driverType;
    port_.m_drvFeatureList = info.featureList;
    port_.sliMode = info.sliMode;
    port_.extendedMailbox = (info.featureList & HLK_FEATURE_EXTENDED_SLI_CONFIG) != 0;
    return true;
  }

  void takeLocation(const HLK_BRD_INFO& record) {
    port_.pciBus = record.pciBus;
    port_.pciDevice = static_cast<uint16_t>(record.pciSlot);
    port_.pciDeviceFunction = static_cast<uint16_t>(record.pciSlot * 8 + record.pciFunction);
    port_.sortKey = port_.pciDeviceFunction;
  }

  void readPciIds() {
    PciIds ids;
    if (ReadHbaPciIds(board_, ids) != HLK_OK) return;
    port_.m_DevId = ids.device;
    port_.m_VendorId = ids.vendor;
    port_.m_SubDeviceId = ids.subsystem;
    port_.m_SubVendorId = ids.subsystemVendor;
    port_.m_RevisionId = ids.revision;
    port_.singleFunction = ids.singleFunction;
  }

  void readPciExpressLink() {
    uint32_t word = 0;
    if (ReadPCIELinkStatusCtl(board_, word) != RM_STATUS_OK) return;
    port_.linkInfoValid = port_.SetPCIELinkStatusCtlRegs(word) == RM_STATUS_OK;
  }

  void readFactoryName() {
    std::array<uint8_t, RM_REGION_MAX_TRANSFER> region{};
    uint32_t length = region.size();
    const uint32_t status =
        HLK_IssueDumpMBox(board_, HLK_DUMP_REGION, 0, RM_REGION_IEEE_ADDRESS, 0, region.data(), &length);
    if (status != HLK_OK) return logFailure(" Failed getting default WWN. HLK_IssueDumpMBox ", status);
    port_.m_DefaultWWPN = ByteReader(region).read<HBA_NAME>();
    port_.m_DefaultWWPN.wwn[0] = 0x10;  // The region holds the node name.
  }

  void readPortNumber() {
    port_.portNumber = SLI_CFG_GetPortNumber(board_);
    port_.vpdPortNumber = port_.portNumber;
    port_.sortKey = port_.portNumber;
    port_.portNumberValid = true;
  }

  bool driverHasVpd() const {
    HLK_VPD_INFO vpd{};
    vpd.version = HLK_VPD_VERSION;
    return CVNHLKGetVPD(board_, &vpd) == HLK_OK && vpd.model[0] != '\0';
  }

  void readVpd() {
    port_.vpdValid = true;
    port_.portNumberValid = true;
    std::array<uint8_t, RM_VPD_SIZE> list;
    uint32_t size = list.size();
    const RM_STATUS status = GetVPD(port_.m_HbaName, list.data(), &size);
    if (status != RM_STATUS_OK) return logFailure(" Failed getting VPD. GetVPD() ", status);
    for (const VpdField& field : vpdFieldsOf(list)) takeVpdField(port_, field);
  }

  HbaPort& port_;
  const uint32_t board_;
  HBAFeatureLogFile* const log_;
};

}  // namespace

std::unique_ptr<PortModel> discoverPorts(uint32_t boardCount, HBAFeatureLogFile* log) {
  const uint32_t found = HLK_InitDiagEnv(brdInfoFeatureMgmt, MAXHOSTADAPTERS);
  if (log != nullptr) log->comment(formatText("[InitFeatureList]HLK_InitDiagEnv returned: %u", found));

  auto model = std::make_unique<PortModel>();
  for (uint32_t board = 0; board < boardCount; ++board) {
    auto port = std::make_unique<HbaPort>();
    port->board = board;
    port->family = AdapterFamily(board);
    if (CvnGetWwpn(board, &port->m_HbaName) != RM_STATUS_OK) continue;
    PortReader(*port, log).read(board < found ? &brdInfoFeatureMgmt[board] : nullptr);
    if (log != nullptr) log->entry((std::ostringstream() << *port).str());
    model->add(std::move(port));
  }
  if (log != nullptr) log->comment("[InitFeatureList]Done Port initialization.");
  return model;
}

}  // namespace hbarm
