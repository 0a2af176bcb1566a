// The tests that print a controller, its logs, its ports and its functions.
#include <hbarm/mal/controller.h>
#include <hbarm/mal/extended_fat.h>
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/nic.h>
#include <hbarm/mal/port.h>

#include "mal/harness/listing.h"
#include "runtime/log.h"
#include "runtime/tracing/hex_dump.h"

namespace hbarm::harness {
namespace {

constexpr uint32_t kEventLogPositions = 1024;

void printDriverAndPci(const MAL_DRIVER_INFO& driver, const MAL_PCI_IDENTITY& pci) {
  printSection("Driver Properties", {READ_ONLY(driver, DriverName), READ_ONLY(driver, DriverVersion)});
  printSection("PCI Properties", {{"BusNumber", Shown::hex(pci.BusNumber)},
                                  {"DeviceID", Shown::hex(pci.DeviceID)},
                                  {"DeviceNumber", Shown::hex(pci.DeviceNumber)},
                                  {"FunctionNumber", Shown::hex(pci.FunctionNumber)},
                                  {"SubsysDeviceID", Shown::hex(pci.SubsysDeviceID)},
                                  {"SubsysVendorID", Shown::hex(pci.SubsysVendorID)},
                                  {"VendorID", Shown::hex(pci.VendorID)}});
}

void printModule(const MAL_FAT_CONFIG_MODULE& module, uint32_t modeCount) {
  rm_printf("ModuleString: %.*s\n", int{sizeof module.ModuleString}, module.ModuleString);
  for (const MAL_FAT_MODE_ENTRY& mode : std::span(module.Entries).first(std::min(modeCount, MAL_MAX_FAT_MODES))) {
    rm_printf("Mode: %.*s,\tPortMask: 0x%X, FuncMask: 0x%X, TrcLev: %d.\n", int{sizeof mode.Mode}, mode.Mode,
              mode.PortMask, mode.PCIFunctionMask, mode.TraceLevel);
  }
}

}  // namespace
}  // namespace hbarm::harness

using namespace hbarm;
using namespace hbarm::harness;

RM_STATUS MALTST_GetMelvantProp(MAL_TAG controller) {
  MAL_ADAPTER_PROPERTIES adapter{};
  if (const RM_STATUS status = MAL_GetQZProperties(controller, &adapter)) return status;
  rm_printf("Melvant Properties\n");
  printSection("Base Properties", {{"ActiveFirmwareVer", adapter.ActiveFirmwareVersion},
                                   READ_ONLY(adapter, BIOSVersion),
                                   READ_ONLY(adapter, BootCodeVersion),
                                   READ_ONLY(adapter, Capabilities),
                                   READ_ONLY(adapter, ControllerStatus),
                                   READ_ONLY(adapter, Description),
                                   READ_ONLY(adapter, FirmwareStatus),
                                   {"FirmwareVerOnFlash", adapter.FirmwareVersionOnFlash},
                                   READ_ONLY(adapter, Manufacturer),
                                   READ_ONLY(adapter, ModelNumber),
                                   READ_ONLY(adapter, OEMSerialNumber),
                                   READ_ONLY(adapter, OnDieTemperature)});
  printSection("FAT Properties", {READ_ONLY(adapter, FATDataValid)});
  printSection("OEM Properties", {READ_ONLY(adapter, VorkadSerialNumber),
                                  {"PersonalityMgmtWrd", Shown::hex(adapter.PersonalityManagementWord, "")},
                                  READ_ONLY(adapter, SerialNumber)});
  printSection("NICCIM Properties", {READ_ONLY(adapter, ControllerType),
                                     {"MaxSuppController", adapter.MaxSupportedController},
                                     READ_ONLY(adapter, PortControllerName),
                                     READ_ONLY(adapter, ProtocolSupported)});
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetEventLog(MAL_TAG controller, uint32_t entry) {
  rm_printf("Event Log\n");
  if (entry != MALTST_ALL && entry >= kEventLogPositions) return RM_STATUS_ERROR_ARG;
  for (uint32_t position = 0; position < kEventLogPositions; ++position) {
    if (!selects(entry, position)) continue;
    MAL_EVENT_LOG_ENTRY event{};
    if (const RM_STATUS status = MAL_GetEventLogEntry(controller, position, &event)) return status;
    rm_printf(" Entry = %d\n", position);
    printLines({READ_ONLY(event, SequenceNumber), READ_ONLY(event, TimeStamp), READ_ONLY(event, Severity),
                READ_ONLY(event, Description), READ_ONLY(event, ErrorCode)});
  }
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetAdapterPersonalityInfo(MAL_TAG controller) {
  MAL_PERSONALITY_INFO info{};
  if (const RM_STATUS status = MAL_GetAdapterPersonalityInfo(controller, &info)) return status;
  rm_printf("Adapter Personality Information\n");
  printLines({{"Current Personality", info.CurrentPersonality},
              {"Configured Personality", info.ConfiguredPersonality},
              {"# of Available Personalities", info.NumAvailable}});
  rm_printf("\n  Available Personalities:\n");
  for (uint32_t i = 0; i < std::min(info.NumAvailable, MAL_MAX_PERSONALITIES); ++i) {
    rm_printf("    Available Personality[%d] = %.*s\n", i, int{MAL_PERSONALITY_NAME_SIZE}, info.Available[i]);
  }
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetExtFatData(MAL_TAG controller) {
  MAL_EXT_FAT_DATA data{};
  if (const RM_STATUS status = MAL_GetExtFatData(controller, &data)) return status;
  rm_printf("LogEntrySize:        %d.\n", data.LogEntrySize);
  rm_printf("LoggingType:         %.*s\n", int{sizeof data.LoggingType}, data.LoggingType);
  rm_printf("MaxLogEntries:       %d.\n", data.MaxLogEntries);
  rm_printf("MaxLoggingFunctions: %d.\n", data.MaxLoggingFunctions);
  rm_printf("MaxLoggingPorts:     %d.\n", data.MaxLoggingPorts);
  rm_printf("SupportedModes:      %.*s\n", int{sizeof data.SupportedModes}, data.SupportedModes);
  rm_printf("NumSupportedModes:   %d\n", data.NumSupportedModes);
  rm_printf("NumSupportedModules: %d\n\n", data.NumSupportedModules);
  for (const auto& module : std::span(data.Modules).first(std::min(data.NumSupportedModules, MAL_MAX_FAT_MODULES))) {
    printModule(module, data.NumSupportedModes);
  }
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetPortPhyProp(MAL_TAG port) {
  MAL_PORT_PHYS_PROPERTIES physical{};
  if (const RM_STATUS status = MAL_GetPortPhysicalProperties(port, &physical)) return status;
  rm_printf("Port Physical Properties\n");
  printSection("Base Properties", {WRITABLE(physical, BeaconState), READ_ONLY(physical, PhysicalLinkStatus),
                                   READ_ONLY(physical, InterfaceType), READ_ONLY(physical, PortName),
                                   READ_ONLY(physical, PortNumber), WRITABLE(physical, PortState)});
  rm_printf("\n TransceiverPageA0");
  DumpBytesAscii(physical.TransceiverPageA0, sizeof physical.TransceiverPageA0);
  rm_printf("\n TransceiverPageA2");
  DumpBytesAscii(physical.TransceiverPageA2, sizeof physical.TransceiverPageA2);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetiSCSIPhyProp(MAL_TAG function) {
  MAL_ISCSI_PHYS_PROPERTIES iscsi{};
  if (const RM_STATUS status = MAL_GetiSCSIPhysicalProperties(function, &iscsi)) return status;
  rm_printf("iSCSI Physical HBA Properties\n");
  printSection("Base Properties",
               {READ_ONLY(iscsi, DefaultETO), WRITABLE(iscsi, iSCSIBIOSEnable), READ_ONLY(iscsi, LDTO),
                READ_ONLY(iscsi, MaxCDBLength), READ_ONLY(iscsi, PortNumber)});
  printDriverAndPci(iscsi.Driver, iscsi.PCI);
  rm_printf("\n PCI Config Region");
  DumpBytes(iscsi.PCIConfigSpace, sizeof iscsi.PCIConfigSpace);
  return RM_STATUS_OK;
}

RM_STATUS MALTST_GetNicPhyProp(MAL_TAG function) {
  MAL_NIC_PHYS_PROPERTIES nic{};
  if (const RM_STATUS status = MAL_GetNicPhysicalProperties(function, &nic)) return status;
  rm_printf("NIC Physical HBA Properties\n");
  printSection(
      "Base Properties",
      {READ_ONLY(nic, IfName), WRITABLE(nic, MACAddress), READ_ONLY(nic, PermanentMACAddress),
       READ_ONLY(nic, LogicalLinkStatus), WRITABLE(nic, MinBitsPerSecond), WRITABLE(nic, MaxBitsPerSecond),
       READ_ONLY(nic, MaxMTUSize), READ_ONLY(nic, MTUSize), READ_ONLY(nic, PortNumber), READ_ONLY(nic, PortSpeed)});
  printSection("CIM Properties", {READ_ONLY(nic.CIM, Capabilities), READ_ONLY(nic.CIM, EnabledCapabilities),
                                  READ_ONLY(nic.CIM, LinkTechnology), READ_ONLY(nic.CIM, ProtocolIfType)});
  printDriverAndPci(nic.Driver, nic.PCI);
  rm_printf(" PCI Config Region\n");
  DumpBytes(nic.PCIConfigSpace, sizeof nic.PCIConfigSpace);
  return RM_STATUS_OK;
}
