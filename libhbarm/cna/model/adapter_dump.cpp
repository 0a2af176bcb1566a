// An adapter's part of the board report. Nothing parses it.
#include "base/text.h"
#include "cna/model/adapter.h"

namespace hbarm {
namespace {

/// A label and its value. A number is hexadecimal when the label ends in "0x".
struct Line {
  Line(std::string_view label, const std::string& value) : text(std::string(label) + value) {}
  Line(std::string_view label, const HBA_NAME& value) : Line(label, wwnText(value)) {}
  template <std::integral Number>
  Line(std::string_view label, Number value)
      : Line(label, formatText(label.ends_with("0x") ? "%x" : "%u", static_cast<uint32_t>(value))) {}

  std::string text;
};

void writeEntry(BoardLog log, std::initializer_list<Line> lines) {
  std::string entry;
  for (const Line& line : lines) entry += line.text + '\n';
  log.entry("%s", entry.c_str());
}

void writeIscsi(BoardLog log, const iSCSI& f) {
  log.entry("Port type: iSCSI \n");
  writeEntry(log, {
                      {"  Phys. HBA Tag  : 0x", f.FunctionTag},
                      {"  MAC Address    : ", f.getMACAddress()},
                      {"  HBA Name(Base) : ", f.HbaName},
                      {"  InstanceNumber : ", f.InstanceNumber},
                      {"  Port Number    : ", f.PortNumber},
                      {"  Port Name (*)  : ", f.PortNameNumber},
                      {"  PortSpeed      : ", f.PortSpeed},
                      {"  PortMaxSpeed   : ", f.PortMaxSpeed},
                      {"  MaxMTUSize     : ", f.MaxMTUSize},
                      {"  LogicalLinkStatus : ", f.LogicalLinkStatus},
                      {"  LDTO           : ", f.LDTO},
                      {"  DefaultETO     : ", f.DefaultETO},
                      {"  MaxCDBLength   : ", f.MaxCDBLength},
                      {"  Driver Name    : ", f.DriverName},
                      {"  Driver Version : ", f.DriverVersion},
                      {"  Device ID      : 0x", f.DeviceID},
                      {"  Sub Device ID  : 0x", f.SubsysDeviceID},
                      {"  Vendor ID      : 0x", f.VendorID},
                      {"  Sub Vendor ID  : 0x", f.SubsysVendorID},
                      {"  Bus            : ", formatText("%u ,Device: %u ,Function: %u", f.Bus, f.Device, f.Function)},
                      {"  SerialNumber   : ", f.SerialNumber},
                      {"  ActivePort      : ", f.ActivePort},
                      {"  iSCSIBIOSEnable : ", f.iSCSIBIOSEnable},
                      {"  PortSpeed(string)   : ", f.portSpeedText},
                      {"  PortMaxSpeed(string): ", f.portMaxSpeedText},
                      {"  PermanentMACAddress : ", f.PermanentMACAddress},
                  });
  for (const iSCSILogicalHBA& hba : f.logicalHbas) {
    writeEntry(log, {
                        {"    Log.  HBA Tag  : 0x", hba.tag},
                        {"    InstanceNumber : ", hba.InstanceNumber},
                        {"    Virtual Board #: 0x", hba.BoardNumber},
                        {"    HBA Name(Log)  : ", hba.name},
                    });
  }
}

void writeNic(BoardLog log, const NIC& f) {
  log.entry("Port type: NIC\n");
  writeEntry(log, {
                      {"  Phys. HBA Tag  : 0x", f.FunctionTag},
                      {"  MAC Address    : ", f.MACAddress},
                      {"  HBA Name       : ", f.HbaName},
                      {"  InstanceNumber : ", f.InstanceNumber},
                      {"  Port Number    : ", f.PortNumber},
                      {"  Port Name (*)  : ", f.PortNameNumber},
                      {"  MaxMTUSize     : ", f.MaxMTUSize},
                      {"  Current MTUSize: ", f.CurrentMTUSize},
                      {"  Driver Name    : ", f.DriverName},
                      {"  Driver Version : ", f.DriverVersion},
                      {"  IfName         : ", f.IfName},
                      {"  MinBitsPerSec. : ", f.MinBitsPerSec},
                      {"  MaxBitsPerSec. : ", f.MaxBitsPerSec},
                      {"  Virtual Board #: 0x", f.BoardNumber},
                      {"  Device ID      : 0x", f.DeviceID},
                      {"  Sub Device ID  : 0x", f.SubsysDeviceID},
                      {"  Vendor ID      : 0x", f.VendorID},
                      {"  Sub Vendor ID  : 0x", f.SubsysVendorID},
                      {"  Bus            : ",
                       formatText("%u  Device         : %u  Function       : %u", f.Bus, f.Device, f.Function)},
                      {"  SerialNumber   : ", f.SerialNumber},
                      {"  AvailNetBootTypes : ", f.AvailNetBootTypes},
                      {"  NetworkBootType : ", f.NetworkBootType},
                      {"  NetworkBootState : ", f.NetworkBootState},
                      {"  SRIOVEnable    : ", f.SRIOVEnable},
                      {"  VEPAState      : ", f.VEPAState},
                      {"  PermanentMACAddress: ", f.PermanentMACAddress},
                      {"  LogicalLinkStatus  : ", f.LogicalLinkStatus},
                      {"  vNIC_Enabled   : ", f.vNICEnabled},
                      {"  m_vNIC_Name    : ", f.vNICName},
                  });
}

void writePort(BoardLog log, const CnaPort& port) {
  log.entry("Port type: PortDiscoveryAndConfiguration\n");
  writeEntry(log, {
                      {"  Port Tag       : 0x", port.PortTag},
                      {"  FCoEWWPN  : ", port.FCoEWWPN},
                      {"  InstanceNumber : ", port.InstanceNumber},
                      {"  (Cvn) Board #  : ", port.BoardNumber},
                      {"  SerialNumber   : ", port.SerialNumber},
                      {"  PortNumber     : ", port.PortNumber},
                      {"  PortName       : ", port.PortName},
                      {"  InterfaceType  : ", port.InterfaceType},
                      {"  PortState      : ", port.PortState},
                      {"  BeaconState    : ", port.BeaconState},
                      {"  PhysicalLinkStatus : ", port.PhysicalLinkStatus},
                  });
}

}  // namespace

void CnaAdapter::WriteDebug(HBAFeatureLogFile* /*logFile*/) const {
  if (log == nullptr) return;
  writeEntry(boardLog(), {{"Melvant tag    : 0x", m_MelvantTag}});
  writeEntry(boardLog(), {
                             {"Manufacturer    : ", Manufacturer},
                             {"ModelNumber     : ", ModelNumber},
                             {"Description     : ", Description},
                             {"SerialNumber    : ", name},
                             {"BaseMACAddr     : ", baseMacText_},
                             {"ActiveFWVersion : ", ActiveFirmwareVersion},
                             {"FWVersionOnFlash: ", FirmwareVersionOnFlash},
                             {"BIOSVersion     : ", BIOSVersion},
                             {"BootCodeVersion : ", BootCodeVersion},
                             {"FirmwareStatus  : ", FirmwareStatus},
                             {"Capabilities    : ", Capabilities},
                             {"CvnSerialNumber : ", VorkadSerialNumber},
                             {"OEMSerialNumber : ", OEMSerialNumber},
                             {"PersonalityManagementWord : ", PersonalityManagementWord},
                         });
  for (const auto& function : iscsis) writeIscsi(boardLog(), *function);
  for (const auto& function : nics) writeNic(boardLog(), *function);
  for (const auto& port : ports_) writePort(boardLog(), *port);
}

}  // namespace hbarm
