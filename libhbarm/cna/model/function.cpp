/*
 * Fills the cached fields of NIC, iSCSI and FCoE functions from MAL records, turning their texts
 * into link states, speed bits and names. An iSCSI refresh reads physical properties first and the
 * NIC configuration second, and only the second read decides the returned status. FCoE looks up
 * its port by HbaName and stores the state it finds in the CnaPort it points to, not in itself.
 * Failed reads leave the fields they would have filled as they were.
 */
#include "cna/model/function.h"
#include "cna/fcoe/port.h"

#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/iscsi_network.h>

#include "base/text.h"
#include "cna/model/erase.h"
#include "cna/model/port.h"
#include "runtime/convert.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

// The match is exact and case-sensitive, so an empty text or "up" gives RM_CNA_LINK_OTHER.
uint32_t linkStateOf(std::string_view text) {
  if (text == "Up") return RM_CNA_LINK_UP;
  if (text == "Down") return RM_CNA_LINK_DOWN;
  return text == "n/a" ? RM_CNA_LINK_NOT_APPLICABLE : RM_CNA_LINK_OTHER;
}

uint32_t speedBitOf(std::string_view text) {
  // The bits do not rise with speed: 10Gb is 4 but 4Gb is 8, so they must not be compared to find
  // the faster port.
  constexpr std::pair<std::string_view, uint32_t> kBits[] = {{"1Gb", 1},  {"2Gb", 2},   {"10Gb", 4},  {"4Gb", 8},
                                                             {"8Gb", 16}, {"16Gb", 32}, {"20Gb", 128}};
  for (const auto& [speed, bit] : kBits) {
    if (speed == text) return bit;
  }
  // A speed outside the table, such as "25Gb", has no bit.
  return 0;
}

HBA_NAME nameOfMac(const uint8_t* mac) {
  // Zeroed first, because a MAC address supplies only six bytes of the name.
  HBA_NAME name{};
  copyBytes(name.wwn, bytesAt(mac, 6));
  return name;
}

// NIC and iSCSI differ only in the MAL call, which is passed in as read. On failure
// LogicalLinkStatus keeps its last value.
RM_STATUS readLinkState(CnaFunction& function, RM_STATUS (*read)(MAL_TAG, char*)) {
  char text[MAL_VALUE_SIZE]{};
  const RM_STATUS status = read(function.FunctionTag, text);
  if (status == RM_STATUS_OK) function.LogicalLinkStatus = linkStateOf(textOf(text));
  return status;
}

RM_STATUS readConfigSpace(const CnaFunction& function, const char* kind, const char* action, uint8_t* buffer,
                          uint32_t length) {
  constexpr uint32_t kLongestRequest = 316;
  if (buffer == nullptr) return RM_STATUS_ERROR;
  // The length is checked but not passed on: 256 is accepted, while 254 (not a multiple of 4) and
  // 320 (too long) are refused before the adapter is asked.
  if (length > kLongestRequest || length % 4 != 0) return RM_STATUS_ERROR_ARG;
  const RM_STATUS status = MAL_Dump_PciConfigRegion(function.FunctionTag, action, buffer);
  if (status != RM_STATUS_OK) {
    function.FeatureLog.entry("[%s::ReadPCIRegisters] %s failed. rmStatus=%u", kind, action, status);
  }
  return status;
}

}  // namespace

std::string spellOutSpeed(std::string speed, const std::string& otherwise) {
  // Only the first unit found is replaced, and Gb is tried before Mb. The text was passed by
  // value, so the caller's string stays unchanged.
  if (const size_t at = speed.find("Gb"); at != speed.npos) return speed.replace(at, 2, " Gbit/sec");
  if (const size_t at = speed.find("Mb"); at != speed.npos) return speed.replace(at, 2, " Mbit/sec");
  return otherwise;
}

void CnaFunction::takeNames(const uint8_t* permanentMac, const uint8_t* currentMac) {
  // Both choices are made before any field is set, and each feeds a binary name and its text, so
  // the two forms agree. If only the current address is valid, all four fields describe it.
  const uint8_t* permanent = Convert::isValidMACAddress(permanentMac) ? permanentMac : currentMac;
  const uint8_t* current = Convert::isValidMACAddress(currentMac) ? currentMac : permanentMac;
  HbaName = nameOfMac(permanent);
  PermanentMACAddress = Convert::MACtoString(permanent);
  CurrentMacName = nameOfMac(current);
  MACAddress = Convert::MACtoString(current);
}

void CnaFunction::takeIdentity(const MAL_PCI_IDENTITY& pci, const uint8_t* configSpace, const MAL_DRIVER_INFO& driver,
                               const MAL_VNIC_INFO& vnic) {
  constexpr size_t kClassRevisionOffset = 8;
  DriverName = textOf(driver.DriverName);
  DriverVersion = textOf(driver.DriverVersion);
  VendorID = static_cast<uint16_t>(pci.VendorID);
  DeviceID = static_cast<uint16_t>(pci.DeviceID);
  SubsysVendorID = static_cast<uint16_t>(pci.SubsysVendorID);
  SubsysDeviceID = static_cast<uint16_t>(pci.SubsysDeviceID);
  // This little-endian word holds the revision in its lowest byte and the class code above it.
  // Bytes 01 00 00 02 give 0x02000001, from which revisionId() returns 1.
  PciClassRevision = ByteReader(bytesAt(configSpace, MAL_PCI_CONFIG_SIZE), kClassRevisionOffset).le32();
  Bus = pci.BusNumber;
  Device = static_cast<uint16_t>(pci.DeviceNumber);
  // Device 3, function 2 gives 3 * 8 | 2 = 26. The multiplication binds first and leaves the low
  // three bits free for the function number.
  Function = static_cast<uint16_t>(pci.DeviceNumber * 8 | pci.FunctionNumber);
  vNICEnabled = vnic.vNICEnabled;
  vNICName = textOf(vnic.vNICName);
  OuterVLANID = vnic.OuterVLANID;
  MinBandwidth = vnic.MinBandwidth;
  MaxBandwidth = vnic.MaxBandwidth;
}

RM_STATUS NIC::ReadPCIRegisters(uint8_t* buffer, uint32_t length) {
  return readConfigSpace(*this, "NIC", MAL_DUMP_NIC_PCI_CONFIG, buffer, length);
}

RM_STATUS NIC::EraseConfig() { return eraseForNextStart(FunctionTag, "EraseNICConfiguration"); }

RM_STATUS NIC::UpdateLogicalLinkStatus() { return readLinkState(*this, MAL_GetLogicalLinkStatus); }

void iSCSI::readPhysicalProperties() {
  MAL_ISCSI_PHYS_PROPERTIES properties{};
  // A failure is logged and not returned, so GetProps still goes on to the NIC configuration. The
  // identity and timeouts then keep their earlier values or defaults.
  if (const RM_STATUS status = MAL_GetiSCSIPhysicalProperties(FunctionTag, &properties)) {
    FeatureLog.entry("[GetiSCSIProps]MAL_GetiSCSIPhysicalProperties returned status= %u\n .phys tag= %u", status,
                     FunctionTag);
    return;
  }
  takeIdentity(properties.PCI, properties.PCIConfigSpace, properties.Driver, properties.vNIC);
  LDTO = static_cast<int32_t>(properties.LDTO);
  DefaultETO = static_cast<int32_t>(properties.DefaultETO);
  PortNumber = static_cast<int32_t>(properties.PortNumber);
  MaxCDBLength = properties.MaxCDBLength;
  iSCSIBIOSEnable = properties.iSCSIBIOSEnable;
}

RM_STATUS iSCSI::GetProps(bool /*full*/) {
  readPhysicalProperties();

  MAL_NIC_CONFIGURATION config{};
  // RM_STATUS_OK is zero, so the branch is entered on any failure, before a field is taken from
  // the empty record.
  if (const RM_STATUS status = MAL_GetiSCSINicConfigProperties(FunctionTag, &config)) {
    FeatureLog.entry("[GetiSCSIProps]MAL_GetiSCSINicConfigProperties returned status= %u\n .phys tag= %u", status,
                     FunctionTag);
    return status;
  }
  takeNames(config.PermanentMACAddress, config.MACAddress);
  portSpeedText = spellOutSpeed(std::string(textOf(config.PortSpeed)));
  PortMaxSpeed = speedBitOf(textOf(config.PortMaxSpeed));
  // The present text is its own fallback: if MAL names neither unit, "10 Gbit/sec" or the last
  // text read stays. portSpeedText turns into "Not Available" instead.
  portMaxSpeedText = spellOutSpeed(std::string(textOf(config.PortMaxSpeed)), portMaxSpeedText);
  MaxMTUSize = config.MaxMTUSize;
  ActivePort = config.ActivePort;
  LogicalLinkStatus = linkStateOf(textOf(config.LogicalLinkStatus));
  return RM_STATUS_OK;
}

RM_STATUS iSCSI::ReadPCIRegisters(uint8_t* buffer, uint32_t length) {
  return readConfigSpace(*this, "iSCSI", MAL_DUMP_ISCSI_PCI_CONFIG, buffer, length);
}

RM_STATUS iSCSI::EraseConfig() {
  constexpr uint32_t kEraseRefused = 41;
  const RM_STATUS status = MAL_EraseConfig(FunctionTag, "EraseConfiguration", -1);
  // Unlike the NIC's erase, success is returned as it is, without asking for a reboot.
  if (status == RM_STATUS_OK) return status;
  uint32_t code = 0;
  char text[MAL_LAST_STATUS_SIZE]{};
  // The last MAL status is asked for only after a failure. Code 41 turns the result into
  // RM_STATUS_ERROR_MAL; with another code, or if the query itself fails, the erase's own status
  // is returned.
  return MAL_get_last_status(&code, text) == 0 && code == kEraseRefused ? RM_STATUS_ERROR_MAL : status;
}

RM_STATUS iSCSI::UpdateLogicalLinkStatus() { return readLinkState(*this, MAL_GetiSCSILogicalLinkStatus); }

RM_STATUS FCoE::GetProps(bool /*full*/) {
  HBA_PORTATTRIBUTES attributes{};
  if (const RM_STATUS status = CVN_CNA_FCOE_GetPortAttributes(HbaName, &attributes)) {
    FeatureLog.entry("GetFCoEProps failed. Error= %u\n .WWPN= 0x%s", status, wwnText(HbaName).c_str());
    return status;
  }
  // The port is checked only after the query, so a failed query is reported with its own status
  // even when no port is attached.
  if (Port == nullptr) return RM_STATUS_ERROR;
  Port->FCoEPortState = attributes.PortState;
  return RM_STATUS_OK;
}

}  // namespace hbarm
