#include "diag/dump/sections/identity.h"

#include <hbarm/attribute_tags.h>
#include <hbarm/versions.h>
#include <hlk/version.h>

#include "adapter/identification.h"
#include "adapter/mailbox/load_list.h"
#include "adapter/sli/commands.h"
#include "base/text.h"
#include "cna/converged_text.h"
#include "config/parameters/driver_type.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/sections/section.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/registry/port_queries.h"
#include "runtime/version.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

constexpr char kRevisionInformation[] = "Revision Information";
constexpr char kHbaInformation[] = "HBA Information";
constexpr char kCnaInformation[] = "CNA Information";

/// By DriverType.
constexpr const char* kDriverTypeNames[] = {
    "Windows FC Port",
    "Windows SCSIport Miniport",
    "Windows Storport Miniport",
    "Solaris tmfc",
    "Linux tmfc",
    "Linux tmfc",
    "Solaris Leadville",
    "Linux tmfc",
    "Linux tmfc",
    "Solaris Leadville",
    "Windows CNA",
    "Windows FCoE Storport Miniport",
    "Windows FC Storport Miniport",
    "Linux tmfc",
    "Windows TMFCoE",
};

struct ConvergedLine {
  const char* label;
  RM_ATTR_TAG tag;
  bool optional = false;  ///< Left out, rather than left empty, when the function lacks it.
};

constexpr ConvergedLine kDriverLines[] = {{"Driver Name", RM_ATTR_DRIVER_NAME},
                                          {"Driver Version", RM_ATTR_DRIVER_VERSION}};

constexpr ConvergedLine kModelLines[] = {
    {"Model", RM_ATTR_MODEL},
    {"Description", RM_ATTR_MODEL_DESCRIPTION},
    {"HW Version", RM_ATTR_HARDWARE_VERSION, true},
};

constexpr ConvergedLine kSerialNumberLines[] = {{"Adapter Serial Number", RM_ATTR_SERIAL_NUMBER}};

constexpr ConvergedLine kFirmwareLines[] = {
    {"Firmware Version", RM_ATTR_FIRMWARE_VERSION},
    {"Operational FW Version", RM_ATTR_OPERATIONAL_FIRMWARE},
    {"Start-up Boot Code Version", RM_ATTR_OPTION_ROM_VERSION, true},
    {"FCoE Universal Version", RM_ATTR_FCOE_UNIVERSAL_VERSION, true},
    {"FCoE x86 BIOS Version", RM_ATTR_FCOE_X86_BIOS_VERSION, true},
    {"FCoE EFI Version", RM_ATTR_FCOE_EFI_VERSION, true},
    {"FCoE FCODE Version", RM_ATTR_FCOE_FCODE_VERSION, true},
    {"UEFI BIOS Version", RM_ATTR_UEFI_BIOS_VERSION, true},
    {"UEFI NIC Version", RM_ATTR_UEFI_NIC_VERSION, true},
    {"UEFI FCODE Version", RM_ATTR_UEFI_FCODE_VERSION, true},
    {"UEFI iSCSI Version", RM_ATTR_UEFI_ISCSI_VERSION, true},
    {"IPL Filename", RM_ATTR_IPL_FILE_NAME, true},
    {"NCSI Version", RM_ATTR_NCSI_VERSION, true},
};

RM_STATUS writeConverged(Section section, std::span<const ConvergedLine> lines, const HBA_NAME& function,
                         FILE* text) try {
  for (const ConvergedLine& line : lines) {
    const auto value = convergedText(function, line.tag);
    if (value || !line.optional) section.line(line.label, value.value_or(""));
  }
  return section.write(text);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

Section& addBootBios(Section&& section, uint32_t state, std::string_view version) {
  return section.add("Boot Bios State: %d", state)
      .line("Boot Bios Version", state == kBootBiosAbsent ? "unknown" : version);
}

bool isFlashObjectPort(uint32_t portKind) {
  return portKind == RM_DUMP_PORT_BREVIK_FC || portKind == RM_DUMP_PORT_BREVIK_FCOE || portKind == RM_DUMP_PORT_FENNIX;
}

void writeOlderAdapter(uint32_t board, const PortIdentity& identity, FILE* text, FILE* dmp) {
  Dump_FirmwareVersion(identity.adapter, identity.extra, text, dmp);
  Dump_BootBiosVersion(identity.extra, text, dmp);
  Dump_WWN(&identity.port, text, dmp);
  // After a driver's dump these boards are in no state to read their transceiver.
  if (gDumpType == DumpType::Driver && (IsSabrel(board) || IsUlmarEnterprise(board))) return;
  Dump_Lmsd(board, nullptr, text);
}

void writeConvergedFunction(HBA_NAME function, const PortIdentity& identity, FILE* text, FILE* dmp, uint32_t portKind) {
  Dump_CnaModel(function, text);
  Dump_CnaWWN(function, text, portKind);
  Dump_CnaSerialNumber(function, text);
  Dump_CnaFirmwareVersion(function, text);
  Dump_CnaBootBiosVersion(function, text);
  if (portKind != RM_DUMP_PORT_FCOE) return;
  Dump_Model(&identity.adapter, text, dmp);
  Dump_WWN(&identity.port, text, dmp);
  Dump_SerialNumber(&identity.adapter, text, dmp);
}

}  // namespace

RM_STATUS Dump_FirmwareVersion(const HBA_ADAPTERATTRIBUTES& adapter, const RM_ADDL_HBA_ATTRIBUTES& extra, FILE* text,
                               FILE* dmp) {
  return Section(kHbaInformation, "Firmware Version")
      .line("Firmware Version", textOf(adapter.FirmwareVersion))
      .line("Operational FW Version", extra.operationalFirmware)
      .line("SLI-1 FW Version", extra.sli1Firmware)
      .line("SLI-2 FW Version", extra.sli2Firmware)
      .line("SLI-3 FW Version", extra.sli3Firmware)
      .line("Kernel FW Version", extra.kernelFirmware)
      .write(text, dmp, kSectionAdapter);
}

RM_STATUS Dump_BootBiosVersion(const RM_ADDL_HBA_ATTRIBUTES& extra, FILE* text, FILE* dmp) {
  return addBootBios(Section(kHbaInformation, "Boot Bios Version"), extra.bootBiosState, extra.bootBiosVersion)
      .write(text, dmp, kSectionAdapter);
}

RM_STATUS Dump_HbaInfo(HBA_NAME wwpn, uint32_t board, const PortIdentity& identity, FILE* text, FILE* dmp,
                       uint32_t portKind) {
  if (portKind != RM_DUMP_PORT_FC && !isFlashObjectPort(portKind)) {
    writeConvergedFunction(wwpn, identity, text, dmp, portKind);
    return RM_STATUS_OK;
  }
  Dump_Model(&identity.adapter, text, dmp);
  Dump_SerialNumber(&identity.adapter, text, dmp);
  if (portKind == RM_DUMP_PORT_FC) {
    writeOlderAdapter(board, identity, text, dmp);
  } else {
    Dump_FFSFirmwareVersion(wwpn, &identity.adapter, text);
    Dump_FFSBootBiosVersion(board, text);
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_RevisionInfo(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp,
                            uint32_t portKind) {
  Dump_OSVersion(text, dmp);
  if (portKind == RM_DUMP_PORT_FC || portKind == RM_DUMP_PORT_FCOE || isFlashObjectPort(portKind)) {
    Dump_DriverVersion(wwpn, adapter, text, dmp);
  } else {
    Dump_CnaDriverVersion(wwpn, text);
  }
  Dump_HalvexVersion(text, dmp);
  return RM_STATUS_OK;
}

RM_STATUS Dump_OSVersion(FILE* text, FILE* dmp) {
  char version[1024] = {};
  CRM_GetOsVersionStr(version, sizeof version - 1);
  return Section(kRevisionInformation, "OS Version").add("%s", version).write(text, dmp, kSectionRevision);
}

RM_STATUS Dump_DriverVersion(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp) try {
  uint32_t type = 0;
  const bool known = GetDriverType(wwpn, 0, &type) == RM_STATUS_OK && type < std::size(kDriverTypeNames);
  return Section(kRevisionInformation, "Driver Version")
      .line("Driver Type", known ? kDriverTypeNames[type] : "Unknown")
      .line("Driver Name", textOf(adapter->DriverName))
      .line("Driver Version", textOf(adapter->DriverVersion))
      .write(text, dmp, kSectionRevision);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_HalvexVersion(FILE* text, FILE* dmp) {
  char driverInterface[HLK_LIB_VERSION_SIZE] = {};
  HLK_GetLibVer(driverInterface);
  return Section(kRevisionInformation, "Vorkad Varnoth Version")
      .add("Vorkad Varnoth Version: %s", libraryVersionText().c_str())
      .line("HLK Lib Version", textOf(driverInterface))
      .write(text, dmp, kSectionRevision);
}

RM_STATUS Dump_Model(const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp) {
  return Section(kHbaInformation, "Adapter Model")
      .line("Model", textOf(adapter->Model))
      .line("Description", textOf(adapter->ModelDescription))
      .write(text, dmp, kSectionAdapter);
}

RM_STATUS Dump_SerialNumber(const HBA_ADAPTERATTRIBUTES* adapter, FILE* text, FILE* dmp) {
  return Section(kHbaInformation, "Adapter Serial Number")
      .line("Adapter Serial Number", textOf(adapter->SerialNumber))
      .write(text, dmp, kSectionAdapter);
}

RM_STATUS Dump_WWN(const HBA_PORTATTRIBUTES* port, FILE* text, FILE* dmp) try {
  return Section(kHbaInformation, "Adapter WWN")
      .line("Port WWN", wwnText(port->PortWWN))
      .line("Node WWN", wwnText(port->NodeWWN))
      .write(text, dmp, kSectionAdapter);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_FFSFirmwareVersion(HBA_NAME wwpn, const HBA_ADAPTERATTRIBUTES* adapter, FILE* text) try {
  Section section(kHbaInformation, "Firmware Version");
  section.line("Firmware Version", textOf(adapter->FirmwareVersion));
  RM_ADDL_HBA_ATTRIBUTES_SLI4 extra;
  if (const HbaHandle hba(wwpn); hba && getAddlHbaAttributesSLI4(wwpn, hba.get(), extra, kPortKindFc) == RM_STATUS_OK) {
    section.line("Service Processor Firmware Name", extra.serviceFirmwareName);
    section.line("ULP Firmware Name", extra.ulpFirmwareName);
  }
  return section.write(text);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_FFSBootBiosVersion(uint32_t board, FILE* text) {
  Section section(kHbaInformation, "Boot Bios Version");
  uint8_t state = kBootBiosAbsent;
  if (SC_PerformCommonGetBootConfig(board, state) == RM_STATUS_OK) {
    section.add("Boot Bios State: %d", state);
  } else {
    section.line("Boot Bios State", "unknown");
  }
  BootAttributes boot{};
  if (state != kBootBiosAbsent) SC_PerformCommonGetCntlAddlAttributes(board, boot);
  const auto version = [state](std::span<const char> field) {
    return state == kBootBiosAbsent ? "unknown" : textOf(field);
  };
  return section.line("FC Universal BIOS Version", version(boot.universalBootVersion))
      .line("FC x86 BIOS Version", version(boot.x86BiosVersion))
      .line("FC EFI BIOS Version", version(boot.efiBiosVersion))
      .line("FC FCODE Version", version(boot.fcodeVersion))
      .write(text);
}

RM_STATUS Dump_CnaDriverVersion(HBA_NAME function, FILE* text) {
  CvnRefreshCNAAttrs(function, RM_CNA_REFRESH_ADAPTER_AND_PORT);
  return writeConverged(Section(kRevisionInformation, "Driver Version"), kDriverLines, function, text);
}

RM_STATUS Dump_CnaModel(HBA_NAME function, FILE* text) {
  return writeConverged(Section(kCnaInformation, "Adapter Model"), kModelLines, function, text);
}

RM_STATUS Dump_CnaSerialNumber(HBA_NAME function, FILE* text) {
  return writeConverged(Section(kCnaInformation, "Adapter Serial Number"), kSerialNumberLines, function, text);
}

RM_STATUS Dump_CnaFirmwareVersion(HBA_NAME function, FILE* text) {
  return writeConverged(Section(kCnaInformation, "Firmware Version"), kFirmwareLines, function, text);
}

RM_STATUS Dump_CnaWWN(HBA_NAME function, FILE* text, uint32_t portKind) try {
  const std::string name =
      portKind == RM_DUMP_PORT_FCOE ? wwnText(function) : hexText(bytesAt(function.wwn, kMacSize), "-");
  return Section(kCnaInformation, "Port WWPN/MAC").line("Port WWPN/MAC", name).write(text);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_CnaBootBiosVersion(HBA_NAME function, FILE* text) try {
  uint32_t state = 0;
  CvnGetCNAAttrInt32(function, RM_ATTR_BOOT_BIOS_STATE, &state);
  const std::string version = convergedText(function, RM_ATTR_BOOT_BIOS_VERSION).value_or("");
  return addBootBios(Section(kCnaInformation, "Boot Bios Version"), state, version).write(text);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}
