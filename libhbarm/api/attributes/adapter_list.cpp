/*
 * Builds the full attribute list of a port or function along one of two routes. The list of a NIC
 * or iSCSI function comes mainly from recorded values. A Fibre Channel port or FCoE function goes
 * through BoardList, which combines recorded values, the facts read beforehand and firmware
 * details asked of the adapter. The order of the append calls is the order in which records are
 * written, and a step that gives up early leaves the records before it in place.
 */
#include <hbarm/adapter_state.h>

#include "adapter/pci_config.h"
#include "adapter/temperature.h"
#include "api/attributes/extra_values.h"
#include "api/attributes/sources.h"
#include "base/text.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr uint32_t kListVersion = 3;

// Shared by both routes, so a tag added here shows up in function lists and in FCoE lists. It is
// separate from appendConvergedController because the two callers write different records between
// the groups: appendFunction the driver and NIC boot values, BoardList the address and port
// numbers.
void appendConvergedIdentity(AttributeWriter& out, const Recorded& function) {
  function.append(
      out, {text(RM_ATTR_SERIAL_NUMBER), text(RM_ATTR_MODEL), text(RM_ATTR_MODEL_DESCRIPTION),
            text(RM_ATTR_OPERATIONAL_FIRMWARE), text(RM_ATTR_FIRMWARE_VERSION), text(RM_ATTR_FLASH_FIRMWARE_VERSION),
            text(RM_ATTR_OPTION_ROM_VERSION), text(RM_ATTR_BOOT_BIOS_VERSION)});
}

void appendConvergedController(AttributeWriter& out, const Recorded& function) {
  function.append(
      out, {text(RM_ATTR_IPL_FILE_NAME), text(RM_ATTR_NCSI_VERSION), text(RM_ATTR_FCOE_UNIVERSAL_VERSION),
            text(RM_ATTR_FCOE_X86_BIOS_VERSION), text(RM_ATTR_FCOE_EFI_VERSION), text(RM_ATTR_FCOE_FCODE_VERSION),
            text(RM_ATTR_UEFI_BIOS_VERSION), text(RM_ATTR_UEFI_NIC_VERSION), text(RM_ATTR_UEFI_FCODE_VERSION),
            text(RM_ATTR_UEFI_ISCSI_VERSION), number(RM_ATTR_OEM_INDICATOR), text(RM_ATTR_PXE_BIOS_VERSION),
            number(RM_ATTR_VNTAG_STATE), text(RM_ATTR_PCIE_LINK_SPEED), text(RM_ATTR_PCIE_BUS_WIDTH),
            number(RM_ATTR_TEMPERATURE), text(RM_ATTR_PORT_NAME_LIST)});
}

/// The list of a NIC or iSCSI function.
void appendFunction(AttributeWriter& out, const HBA_NAME& functionName, bool isNic) {
  const auto function = Recorded::ofFunction(functionName);
  appendHostName(out, RM_ATTR_HOST_NAME);
  function.append(out, {text(RM_ATTR_MANUFACTURER)});
  appendConvergedIdentity(out, function);
  function.append(out, {text(RM_ATTR_DRIVER_NAME), text(RM_ATTR_DRIVER_VERSION), text(RM_ATTR_HARDWARE_VERSION)});
  if (isNic) {
    function.append(out, {text(RM_ATTR_NET_BOOT_TYPES), text(RM_ATTR_NET_BOOT_TYPE), number(RM_ATTR_BOOT_BIOS_STATE)});
  }
  appendConvergedController(out, function);
  function.append(out, {number(RM_ATTR_VENDOR_ID), number(RM_ATTR_NUMBER_OF_PORTS), number(RM_ATTR_DEVICE_ID)});
  appendDiagVersion(out, RM_ATTR_DIAG_VERSION, functionName);
  appendMacAddress(out, function);
  function.append(out,
                  {number(RM_ATTR_ADAPTER_FAMILY), number(RM_ATTR_ADAPTER_PORT_KIND), number(RM_ATTR_INSTANCE_NUMBER),
                   number(RM_ATTR_PCI_BUS), number(RM_ATTR_PCI_FUNCTION), number(RM_ATTR_DISPLAYED_PORT_NUMBER),
                   number(RM_ATTR_PORT_NUMBER), number(RM_ATTR_SUBSYSTEM_ID), number(RM_ATTR_SUBSYSTEM_VENDOR_ID),
                   number(RM_ATTR_PCI_REVISION), number(RM_ATTR_FIRMWARE_STATUS)});
  out.u32(RM_ATTR_LIST_VERSION, kListVersion);
  if (isNic) {
    function.append(out, {text(RM_ATTR_PORT_CONTROLLER_NAME), text(RM_ATTR_CONTROLLER_TYPE),
                          text(RM_ATTR_PROTOCOL_SUPPORTED), number(RM_ATTR_MAX_SUPPORTED_CONTROLLER)});
  }
  appendPhyKind(out, functionName);
}

// A change status outranks the flag: with change_status 1 and RM_RESET_FLAG_CSF set, the answer is
// RM_RESET_NEEDED_FOR_FIRMWARE. The flag counts only while change_status is 0.
uint32_t resetNeededState(const RM_RESET_NEEDED_STATUS& needed) {
  if (needed.change_status != 0) return RM_RESET_NEEDED_FOR_FIRMWARE;
  return (needed.flags & RM_RESET_FLAG_CSF) != 0 ? RM_RESET_NEEDED_FOR_FEATURES : RM_RESET_NOT_NEEDED;
}

/// The list of a Fibre Channel port or an FCoE function.
class BoardList {
 public:
  // Keeps references to the facts and the writer, so both must outlive the object.
  // buildHbaAttributes meets this by building from a temporary while its local facts are still in
  // scope.
  BoardList(const HBA_NAME& wwpn, bool isFcoe, const BoardFacts& facts, AttributeWriter& out)
      : wwpn_(wwpn), isFcoe_(isFcoe), facts_(facts), port_(Recorded::ofPort(wwpn)), out_(out) {}

  RM_STATUS build() {
    appendDriver();
    // Only the Fibre Channel branch can fail, since it needs a known model. The FCoE branch copies
    // recorded values and has no failure to report.
    if (isFcoe_) {
      appendFcoeIdentity();
    } else if (!appendFcIdentity()) {
      return RM_STATUS_ERROR;
    }
    port_.append(out_, {number(RM_ATTR_ADAPTER_PORT_KIND), number(RM_ATTR_OEM_INDICATOR)});
    out_.u32(RM_ATTR_NUMBER_OF_PORTS, facts_.adapter.NumberOfPorts);
    out_.bytes(RM_ATTR_ADAPTER_FABRIC_NAME, facts_.port.FabricName.wwn);
    // An overheated adapter is asked nothing more: PCI IDs, firmware details and the tail are
    // skipped. The value written, 0xFFFFFF, sets the warning, critical and temperature bytes to
    // 0xFF each.
    if (facts_.overheated) {
      out_.u32(RM_ATTR_TEMPERATURE, kOverCriticalTemperature);
      return RM_STATUS_ERROR_OVERHEATED;
    }
    appendPciIds();
    port_.append(out_, {number(RM_ATTR_SLI_MODE)});
    // Any kind but kPortKindFc takes the SLI-4 commands, and the tail follows even if they fail.
    // On the older path a failed read ends the list with success but without the tail, so records
    // such as the temperature and list version are absent.
    if (const uint32_t kind = portKind(); kind != kPortKindFc) {
      appendSli4Firmware(kind);
    } else if (!appendOlderFirmware()) {
      return RM_STATUS_OK;
    }
    appendTail();
    return RM_STATUS_OK;
  }

 private:
  // A port with no recorded kind counts as Fibre Channel. The Brevik form of FCoE is derived here
  // from a feature and steers only the choice of commands; the kind that build() puts in the list
  // is the recorded one.
  uint32_t portKind() const {
    const uint32_t kind = port_.number(RM_ATTR_ADAPTER_PORT_KIND).value_or(kPortKindFc);
    return kind == kPortKindFcoe && hasFeature(wwpn_, Feature::BrevikCna) ? kPortKindBrevikFcoe : kind;
  }

  void appendDriver() {
    appendHostName(out_, RM_ATTR_HOST_NAME);
    out_.bytes(RM_ATTR_ADAPTER_NODE_WWN, facts_.adapter.NodeWWN.wwn);
    out_.text(RM_ATTR_MANUFACTURER, textOf(facts_.adapter.Manufacturer));
    out_.text(RM_ATTR_NODE_SYMBOLIC_NAME, textOf(facts_.adapter.NodeSymbolicName));
    out_.text(RM_ATTR_DRIVER_VERSION, textOf(facts_.adapter.DriverVersion));
    out_.text(RM_ATTR_DRIVER_NAME, textOf(facts_.adapter.DriverName));
  }

  bool appendFcIdentity() {
    // Looked up before anything is appended, so a false result leaves no half-written identity in
    // the list.
    const auto model = modelOf(wwpn_, facts_);
    if (!model) return false;
    port_.append(out_, {text(RM_ATTR_SERIAL_NUMBER)});
    out_.text(RM_ATTR_MODEL, model->model);
    out_.text(RM_ATTR_MODEL_DESCRIPTION, model->description);
    out_.text(RM_ATTR_HARDWARE_VERSION, textOf(facts_.adapter.HardwareVersion));
    out_.text(RM_ATTR_OPTION_ROM_VERSION, textOf(facts_.adapter.OptionROMVersion));
    port_.append(out_, {text(RM_ATTR_PORT_NAME_LIST)});
    return true;
  }

  void appendFcoeIdentity() {
    const auto function = Recorded::ofFunction(wwpn_);
    appendConvergedIdentity(out_, function);
    function.append(out_,
                    {name(RM_ATTR_IEEE_ADDRESS), number(RM_ATTR_FIRMWARE_STATUS), number(RM_ATTR_DISPLAYED_PORT_NUMBER),
                     number(RM_ATTR_PORT_NUMBER), text(RM_ATTR_HARDWARE_VERSION)});
    appendConvergedController(out_, function);
  }

  void appendPciIds() {
    // Unread IDs are left out altogether, so a reader of the list cannot mistake a default for a
    // real ID.
    if (!facts_.ids) return;
    out_.u32(RM_ATTR_SUBSYSTEM_ID, facts_.ids->subsystem);
    out_.u32(RM_ATTR_SUBSYSTEM_VENDOR_ID, facts_.ids->subsystemVendor);
    out_.u32(RM_ATTR_VENDOR_ID, facts_.ids->vendor);
    out_.u32(RM_ATTR_DEVICE_ID, facts_.ids->device);
  }

  // The firmware version comes from the facts and is written before the adapter is asked, so it is
  // in the list even when this returns false.
  bool appendOlderFirmware() {
    out_.text(RM_ATTR_FIRMWARE_VERSION, textOf(facts_.adapter.FirmwareVersion));
    RM_ADDL_HBA_ATTRIBUTES extra;
    if (getAddlHbaAttributes(wwpn_, facts_.handle, extra) != RM_STATUS_OK) return false;
    out_.text(RM_ATTR_OPERATIONAL_FIRMWARE, extra.operationalFirmware);
    out_.text(RM_ATTR_SLI1_FIRMWARE, extra.sli1Firmware);
    out_.text(RM_ATTR_SLI2_FIRMWARE, extra.sli2Firmware);
    out_.text(RM_ATTR_SLI3_FIRMWARE, extra.sli3Firmware);
    out_.bytes(RM_ATTR_IEEE_ADDRESS, extra.ieeeAddress);
    out_.u32(RM_ATTR_BOOT_BIOS_STATE, extra.bootBiosState);
    out_.text(RM_ATTR_BOOT_BIOS_VERSION, extra.bootBiosVersion);
    out_.text(RM_ATTR_INITIAL_FIRMWARE, extra.initialFirmware);
    out_.text(RM_ATTR_KERNEL_FIRMWARE, extra.kernelFirmware);
    return true;
  }

  // How much is added depends on the kind. kPortKindFcoe gets the firmware names and versions plus
  // a fixed boot state of 1, kPortKindBrevikFcoe asks the adapter for that state, and only
  // kPortKindBrevikFc and kPortKindFennix go on to the address, running and flash firmware, boot
  // versions and reset state.
  void appendSli4Firmware(uint32_t kind) {
    RM_ADDL_HBA_ATTRIBUTES_SLI4 extra;
    if (getAddlHbaAttributesSLI4(wwpn_, facts_.handle, extra, kind) != RM_STATUS_OK) return;
    out_.text(RM_ATTR_SERVICE_FIRMWARE_VERSION, extra.serviceFirmwareVersion);
    out_.text(RM_ATTR_SERVICE_FIRMWARE_NAME, extra.serviceFirmwareName);
    out_.text(RM_ATTR_ULP_FIRMWARE_VERSION, extra.ulpFirmwareVersion);
    out_.text(RM_ATTR_ULP_FIRMWARE_NAME, extra.ulpFirmwareName);
    if (kind == kPortKindFcoe) out_.u32(RM_ATTR_BOOT_BIOS_STATE, 1);
    // The versions are left out because appendFcoeIdentity has already taken the boot version and
    // IPL file name from the recorded function; writing them here would add second records with
    // the same tags.
    if (kind == kPortKindBrevikFcoe) appendBootCode(/*withVersions=*/false);
    if (kind != kPortKindBrevikFc && kind != kPortKindFennix) return;

    out_.bytes(RM_ATTR_IEEE_ADDRESS, extra.ieeeAddress);
    out_.text(RM_ATTR_FIRMWARE_VERSION, extra.runningFirmware);
    out_.text(RM_ATTR_OPERATIONAL_FIRMWARE, extra.runningFirmware);
    out_.text(RM_ATTR_FLASH_FIRMWARE_VERSION, extra.flashFirmware);
    appendBootCode(/*withVersions=*/true);
    if (kind == kPortKindFennix) out_.u32(RM_ATTR_SECURE_FIRMWARE, runsOnlySignedFirmware());
    // This query takes the port's lock itself, so it has to come after getAddlHbaAttributesSLI4
    // has returned and released its own. A failed query adds no record, which is different from
    // RM_RESET_NOT_NEEDED.
    if (RM_RESET_NEEDED_STATUS needed{}; CRM_GetResetNeededStatus_V1(wwpn_, &needed) == RM_STATUS_OK) {
      out_.u32(RM_ATTR_RESET_NEEDED, resetNeededState(needed));
    }
  }

  void appendBootCode(bool withVersions) {
    BootAttributes boot{};
    uint8_t enabled = 0;
    // The status covers two commands, attributes and boot configuration. If the second fails, the
    // versions already read are dropped too, so the list never shows versions without the boot
    // state.
    if (getBootAttributesSLI4(wwpn_, facts_.handle, boot, enabled) != RM_STATUS_OK) return;
    if (withVersions) {
      out_.text(RM_ATTR_BOOT_BIOS_VERSION, textOf(boot.universalBootVersion));
      out_.text(RM_ATTR_UNIVERSAL_BOOT_VERSION, textOf(boot.universalBootVersion));
      out_.text(RM_ATTR_X86_BIOS_VERSION, textOf(boot.x86BiosVersion));
      out_.text(RM_ATTR_EFI_BIOS_VERSION, textOf(boot.efiBiosVersion));
      out_.text(RM_ATTR_FCODE_VERSION, textOf(boot.fcodeVersion));
    }
    out_.u32(RM_ATTR_BOOT_BIOS_STATE, enabled);
    if (withVersions) out_.text(RM_ATTR_IPL_FILE_NAME, textOf(boot.iplFileName));
  }

  /// Agents are told so for either bit, though IsSecureFwEnabled goes by the first alone.
  bool runsOnlySignedFirmware() const {
    // Either bit is enough: a register word of 0x8 gives true, 0x6 gives false. A failed read also
    // gives false, so the record then says 0 instead of being left out.
    constexpr uint32_t kSecureBits = 0x1 | 0x8;
    uint32_t word = 0;
    return CRM_GetPCIConfigInfo(wwpn_, &word, sizeof word, kSecureFwRegister, sizeof word) == RM_STATUS_OK &&
           (word & kSecureBits) != 0;
  }

  void appendTail() {
    port_.append(out_, {text(RM_ATTR_VPD_MODEL), text(RM_ATTR_VPD_V3), text(RM_ATTR_VPD_PORT_NUMBER)});
    appendDiagVersion(out_, RM_ATTR_DIAG_VERSION, wwpn_);
    // For FCoE the family is the PCI device ID, taken from a default PciIds when the IDs were not
    // read. For Fibre Channel it is the family found with the facts.
    out_.u32(RM_ATTR_ADAPTER_FAMILY, isFcoe_ ? facts_.ids.value_or(PciIds()).device : facts_.family);
    port_.append(out_, {wide(RM_ATTR_DRIVER_FEATURES), number(RM_ATTR_PCI_FUNCTION), number(RM_ATTR_PCI_BUS),
                        number(RM_ATTR_PCI_REVISION)});
    out_.u32(RM_ATTR_TEMPERATURE, facts_.temperature);
    out_.u32(RM_ATTR_LIST_VERSION, kListVersion);
    out_.u32(RM_ATTR_TARGET_MODE, facts_.targetMode);
    appendPhyKind(out_, wwpn_);
  }

  HBA_NAME wwpn_;
  bool isFcoe_;
  const BoardFacts& facts_;
  Recorded port_;
  AttributeWriter& out_;
};

}  // namespace

RM_STATUS buildHbaAttributes(const HBA_NAME& wwpn, AttributeWriter& out) {
  // Classifies the port first, because the answer decides which builder runs and whether
  // BoardFacts is needed at all.
  const PortClass port(wwpn, RM_CNA_REFRESH_ADAPTER_AND_PORT);
  if (!port.isBoard()) {
    appendFunction(out, wwpn, port.isNic());
    return finish(out);
  }
  BoardFacts facts;
  // Nothing has been appended yet, so a failure here returns with no records written. Overheating
  // is not reported at this point; it travels in the facts until build() reaches the temperature.
  if (const RM_STATUS status = facts.read(wwpn, __func__, BoardFacts::PortState::AsRead)) return status;
  return finish(out, BoardList(wwpn, port.isFcoe(), facts, out).build());
}

}  // namespace hbarm
