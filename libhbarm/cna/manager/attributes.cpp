// The cached properties of a function, its port and its adapter, by attribute tag.
#include <hlk/snia.h>

#include <optional>

#include "base/text.h"
#include "cna/interface_types.h"
#include "cna/manager/manager.h"
#include "cna/manager/text_copy.h"
#include "cna/model/adapter.h"
#include "runtime/registry/feature_list.h"

namespace hbarm {
namespace {

// The string getter refuses a buffer larger than this instead of filling part of it.
constexpr uint32_t kMaxTextSize = 256;

// One row of a lookup table. The member pointer is applied to an object once the tag has matched,
// so another attribute of the same type needs a row and no code.
template <class Object, class Value>
struct Source {
  uint32_t tag;
  Value Object::*member;
};

/// A value that is worked out, or whose member has another type.
template <class Object>
struct Number {
  uint32_t tag;
  uint32_t (*read)(const Object&);
};

// Turns a member pointer into a plain function, which is what a Number row can hold; the cast
// brings members of other types to 32 bits.
template <class Object, auto kMember>
uint32_t field(const Object& object) {
  return static_cast<uint32_t>(object.*kMember);
}

// Returns the first row with the tag, or null when the table has none, so a tag listed twice would
// give its earlier row.
template <class Row, size_t kCount>
const Row* rowFor(const Row (&rows)[kCount], uint32_t tag) {
  const Row* row = std::find_if(rows, rows + kCount, [tag](const Row& r) { return r.tag == tag; });
  return row != rows + kCount ? row : nullptr;
}

using Controller = ControllerProperties;

// These come from the adapter and are given to functions of any kind. Firmware version and
// operational firmware read the same member.
constexpr Source<Controller, std::string> kControllerTexts[] = {
    {RM_ATTR_MANUFACTURER, &Controller::Manufacturer},
    {RM_ATTR_MODEL, &Controller::ModelNumber},
    {RM_ATTR_MODEL_DESCRIPTION, &Controller::Description},
    {RM_ATTR_OPTION_ROM_VERSION, &Controller::BootCodeVersion},
    {RM_ATTR_FIRMWARE_VERSION, &Controller::ActiveFirmwareVersion},
    {RM_ATTR_OPERATIONAL_FIRMWARE, &Controller::ActiveFirmwareVersion},
    {RM_ATTR_BOOT_BIOS_VERSION, &Controller::BIOSVersion},
    {RM_ATTR_IPL_FILE_NAME, &Controller::IPLFileName},
    {RM_ATTR_NCSI_VERSION, &Controller::NCSIVersion},
    {RM_ATTR_FCOE_UNIVERSAL_VERSION, &Controller::FCoEUniversalVersion},
    {RM_ATTR_FCOE_X86_BIOS_VERSION, &Controller::FCoEx86BIOSVersion},
    {RM_ATTR_FCOE_EFI_VERSION, &Controller::FCoEEFIVersion},
    {RM_ATTR_FCOE_FCODE_VERSION, &Controller::FCoEFCODEVersion},
    {RM_ATTR_UEFI_BIOS_VERSION, &Controller::UEFIBIOSVersion},
    {RM_ATTR_UEFI_NIC_VERSION, &Controller::UEFINICVersion},
    {RM_ATTR_UEFI_FCODE_VERSION, &Controller::UEFIFCODEVersion},
    {RM_ATTR_UEFI_ISCSI_VERSION, &Controller::UEFISCSIVersion},
    {RM_ATTR_PCIE_LINK_SPEED, &Controller::PCIExpressLinkSpeed},
    {RM_ATTR_PCIE_BUS_WIDTH, &Controller::PCIExpressBusWidth},
    {RM_ATTR_FLASH_FIRMWARE_VERSION, &Controller::FirmwareVersionOnFlash},
    {RM_ATTR_PXE_BIOS_VERSION, &Controller::PXEBIOSVersion},
    {RM_ATTR_PHY_CONFIGURATION_ID, &Controller::PHYConfigurationId},
    {RM_ATTR_PHY_FIRMWARE_VERSION, &Controller::PHYFirmwareVersion},
};

constexpr Source<Controller, std::string> kControllerTextsOfNics[] = {
    {RM_ATTR_PORT_CONTROLLER_NAME, &Controller::PortControllerName},
    {RM_ATTR_CONTROLLER_TYPE, &Controller::ControllerType},
    {RM_ATTR_PROTOCOL_SUPPORTED, &Controller::ProtocolSupported},
};

constexpr Source<CnaFunction, std::string> kNicAndIscsiTexts[] = {
    {RM_ATTR_DRIVER_NAME, &CnaFunction::DriverName},
    {RM_ATTR_DRIVER_VERSION, &CnaFunction::DriverVersion},
    {RM_ATTR_PERMANENT_MAC, &CnaFunction::PermanentMACAddress},
    {RM_ATTR_CURRENT_MAC, &CnaFunction::MACAddress},
    {RM_ATTR_VNIC_NAME, &CnaFunction::vNICName},
};

constexpr Source<NIC, std::string> kNicTexts[] = {
    {RM_ATTR_NET_BOOT_TYPES, &NIC::AvailNetBootTypes},
    {RM_ATTR_NET_BOOT_TYPE, &NIC::NetworkBootType},
    {RM_ATTR_INTERFACE_NAME, &NIC::IfName},
};

bool isFcoe(const CnaFunction& function) { return function.GetCNAType() == RM_CNA_TYPE_FCOE; }

/// An FCoE function goes by its port's numbers.
template <auto kOfFunction, auto kOfPort>
uint32_t ownOrPorts(const CnaFunction& function) {
  // Port is followed without a check here; the getters let in only functions that passed
  // isComplete.
  return static_cast<uint32_t>(isFcoe(function) ? function.Port->*kOfPort : function.*kOfFunction);
}

constexpr auto ownLinkState = ownOrPorts<&CnaFunction::LogicalLinkStatus, &CnaPort::FCoEPortState>;

constexpr Number<CnaFunction> kNumbers[] = {
    {RM_ATTR_ADAPTER_PORT_KIND, [](const CnaFunction& f) { return f.GetCNAType(); }},
    {RM_ATTR_PORT_KIND, [](const CnaFunction& f) { return f.GetCNAType(); }},
    {RM_ATTR_INSTANCE_NUMBER, ownOrPorts<&CnaFunction::InstanceNumber, &CnaPort::InstanceNumber>},
    {RM_ATTR_DISPLAYED_PORT_NUMBER, ownOrPorts<&CnaFunction::PortNameNumber, &CnaPort::PortNameNumber>},
    {RM_ATTR_PORT_NUMBER, ownOrPorts<&CnaFunction::PortNumber, &CnaPort::PortNumber>},
    {RM_ATTR_FIRMWARE_STATUS, [](const CnaFunction& f) { return f.Adapter->FirmwareStatus; }},
    {RM_ATTR_PCI_REVISION, [](const CnaFunction& f) { return uint32_t{f.revisionId()}; }},
    {RM_ATTR_OEM_INDICATOR, [](const CnaFunction& f) { return static_cast<uint32_t>(f.Adapter->oemIndicator); }},
    {RM_ATTR_PORT_STATE,
     [](const CnaFunction& f) { return f.Port->PortState == 0 ? RM_CNA_LINK_PORT_DISABLED : ownLinkState(f); }},
};

// Counts functions, not physical ports: on an adapter with 2 iSCSI functions and 4 NICs, an iSCSI
// function gets 2 and a NIC gets 4. FCoE functions do not reach this, as GetCNAAttrInt32 turns
// them away from this table first.
uint32_t functionsOfItsKind(const CnaFunction& function) {
  const CnaAdapter& adapter = *function.Adapter;
  return static_cast<uint32_t>(function.GetCNAType() == RM_CNA_TYPE_ISCSI ? adapter.iscsis.size()
                                                                          : adapter.nics.size());
}

constexpr Number<CnaFunction> kNicAndIscsiNumbers[] = {
    {RM_ATTR_VENDOR_ID, field<CnaFunction, &CnaFunction::VendorID>},
    {RM_ATTR_NUMBER_OF_PORTS, functionsOfItsKind},
    {RM_ATTR_DEVICE_ID, field<CnaFunction, &CnaFunction::DeviceID>},
    {RM_ATTR_ADAPTER_FAMILY, field<CnaFunction, &CnaFunction::DeviceID>},
    {RM_ATTR_PCI_BUS, field<CnaFunction, &CnaFunction::Bus>},
    {RM_ATTR_SUBSYSTEM_ID, field<CnaFunction, &CnaFunction::SubsysDeviceID>},
    {RM_ATTR_PCI_FUNCTION, field<CnaFunction, &CnaFunction::Function>},
    {RM_ATTR_SUBSYSTEM_VENDOR_ID, field<CnaFunction, &CnaFunction::SubsysVendorID>},
    {RM_ATTR_MAX_MTU, field<CnaFunction, &CnaFunction::MaxMTUSize>},
    {RM_ATTR_VNIC_ENABLED, field<CnaFunction, &CnaFunction::vNICEnabled>},
    {RM_ATTR_VNIC_OUTER_VLAN, field<CnaFunction, &CnaFunction::OuterVLANID>},
};

constexpr Number<NIC> kNicNumbers[] = {
    {RM_ATTR_BOOT_BIOS_STATE, field<NIC, &NIC::NetworkBootState>},
    {RM_ATTR_MAX_SUPPORTED_CONTROLLER, [](const NIC& nic) { return nic.Adapter->MaxSupportedController; }},
    {RM_ATTR_CURRENT_MTU, field<NIC, &NIC::CurrentMTUSize>},
};

/// Unlike the tables above, these are refused for other kinds of function.
constexpr Number<iSCSI> kIscsiNumbers[] = {
    {RM_ATTR_SUPPORTED_SPEEDS, field<iSCSI, &iSCSI::PortMaxSpeed>},
    {RM_ATTR_LINK_DOWN_TIMEOUT, field<iSCSI, &iSCSI::LDTO>},
    {RM_ATTR_DEFAULT_EXTENDED_TIMEOUT, field<iSCSI, &iSCSI::DefaultETO>},
    {RM_ATTR_MAX_CDB_LENGTH, field<iSCSI, &iSCSI::MaxCDBLength>},
    {RM_ATTR_ISCSI_BOOT_STATE, field<iSCSI, &iSCSI::iSCSIBIOSEnable>},
};

// The gate in front of the table readers, which follow Adapter and Port without testing them
// again. A function can be found by name and still fail here.
bool isComplete(const CnaFunction* function) {
  return function != nullptr && function->Adapter != nullptr && function->Port != nullptr;
}

// The type_identity_t keeps the second argument out of deduction, so Value comes from the out
// pointer alone and constants of other types convert to it. Returning OK lets a caller store and
// return in one expression.
template <class Value>
RM_STATUS give(Value* out, std::type_identity_t<Value> value) {
  *out = value;
  return RM_STATUS_OK;
}

// An unknown tag gives an error and leaves *out as it was.
template <class Value>
RM_STATUS giveByTag(Value* out, const std::map<uint32_t, Value>& values, uint32_t tag) {
  const auto entry = values.find(tag);
  return entry != values.end() ? give(out, entry->second) : RM_STATUS_ERROR;
}

// The cached figure counts units of 10 Mbit: 50 gives "500 Mbit/sec", 100 gives "1.00 Gbit/sec"
// and 250 gives "2.50 Gbit/sec". For a maximum, zero and the all-ones values of 16 and 32 bits
// mean no limit, while a minimum of zero prints as "0 Mbit/sec". A buffer of 20 bytes or less gets
// "N/A" whatever the figure.
std::string bandwidthText(const CnaFunction& function, uint32_t tag, size_t room) {
  constexpr size_t kLongestText = 20;
  if (isFcoe(function) || room <= kLongestText) return "N/A";
  const bool isMaximum = tag == RM_ATTR_VNIC_MAX_BANDWIDTH;
  const uint32_t tens = isMaximum ? function.MaxBandwidth : function.MinBandwidth;
  if (isMaximum && (tens == 0 || tens == UINT16_MAX || tens == UINT32_MAX)) return "No Limit";
  if (tens < 100) return formatText("%u Mbit/sec", tens * 10);
  return formatText("%.2f Gbit/sec", static_cast<float>(tens) * 10 / 1000);
}

/// An FCoE function's factory name holds the adapter's IEEE address behind a two-byte prefix.
void giveIeeeAddress(MutableBytes buffer, const CnaFunction& function) {
  const HbaPort* fcPort = gMainFeatureList.GetHbaPortObject(function.HbaName);
  // Without a Fibre Channel port object the buffer stays as it was, and the getter still answers
  // OK.
  if (fcPort == nullptr) return;
  HBA_NAME address{};
  // The address moves to the front of a zeroed eight-byte name, so 10 00 aa bb cc dd ee ff becomes
  // aa bb cc dd ee ff 00 00.
  copyBytes(address.wwn, bytesOf(fcPort->m_DefaultWWPN).subspan(2));
  copyBytes(buffer, address.wwn);
}

/// None when no table has the tag.
std::optional<RM_STATUS> giveTabledText(MutableBytes buffer, const CnaFunction& function, uint32_t tag) {
  const Controller& controller = *function.Adapter;
  const auto* nic = dynamic_cast<const NIC*>(&function);
  if (const auto* row = rowFor(kControllerTexts, tag)) return giveText(buffer, controller.*row->member);
  if (const auto* row = rowFor(kNicAndIscsiTexts, tag)) {
    // A known tag that does not apply to this kind of function is no error: OK comes back with the
    // buffer untouched. A caller that must tell the cases apart has to preset the buffer.
    return isFcoe(function) ? RM_STATUS_OK : giveText(buffer, function.*row->member);
  }
  if (const auto* row = rowFor(kControllerTextsOfNics, tag)) {
    return nic == nullptr ? RM_STATUS_OK : giveText(buffer, controller.*row->member);
  }
  if (const auto* row = rowFor(kNicTexts, tag))
    return nic == nullptr ? RM_STATUS_OK : giveText(buffer, nic->*row->member);
  // Relies on the numeric order of the tags: whatever lies between these two is looked up in the
  // NIC's own texts.
  if (tag >= RM_ATTR_CIM_PROTOCOL_IF_TYPE && tag <= RM_ATTR_CIM_ENABLED_CAPABILITIES) {
    return nic == nullptr ? RM_STATUS_OK : giveText(buffer, nic->texts.at(tag));
  }
  return std::nullopt;
}

/// The port's own state is not kept up to date, so its functions' links speak for it.
uint32_t effectiveLinkState(const CCvnCNAMgmt& manager, HBA_NAME name, const CnaFunction& function) {
  const CnaPort& port = *function.Port;
  if (port.PortState == 0) return RM_CNA_LINK_PORT_DISABLED;
  if (port.PhysicalLinkStatus == RM_CNA_LINK_UP) return RM_CNA_LINK_UP;

  const bool ownIsUp = ownLinkState(function) == RM_CNA_LINK_UP;
  bool up = false;
  // With several NICs on the port, one link that is up is enough: physical state down, own link
  // down and a sibling up still give up.
  if (port.nicCount > 1) {
    up = ownIsUp || manager.isLinkUpOnAnySiblingPortFuncs(name);
  } else if (isFcoe(function)) {
    // An FCoE function on a port with at most one NIC is judged by its own link alone.
    up = ownIsUp;
  } else if (function.GetCNAType() != RM_CNA_TYPE_ISCSI) {
    up = port.fcoeCount > 0 && !ownIsUp && manager.isLinkUpOnAnySiblingPortFuncs(name);
  }
  // Falls back to the physical state itself rather than a fixed down, so a third state reaches the
  // caller unchanged. An iSCSI function on a port with at most one NIC gets that state too.
  return up ? RM_CNA_LINK_UP : port.PhysicalLinkStatus;
}

/// Only a pluggable module can carry a direct-attach cable.
RM_STATUS giveCableLength(uint32_t* value, const CnaPort& port) {
  // An unknown type answers OK and writes nothing. The pluggable types take the cached length, or
  // an error if none was cached, and the remaining types get UINT32_MAX in place of a length.
  switch (interfaceTypeOf(port.InterfaceType.c_str())) {
    case InterfaceType::Unknown: return RM_STATUS_OK;
    case InterfaceType::Sfp1G:
    case InterfaceType::SfpPlus:
    case InterfaceType::Qsfp: return giveByTag(value, port.numbers, RM_ATTR_CABLE_LENGTH);
    default: return give(value, UINT32_MAX);
  }
}

RM_STATUS giveSriovSetting(uint32_t* value, const NIC* nic, uint32_t tag, const CCvnFeatureList& features) {
  constexpr uint32_t kNotApplicable = 2;
  // Without a NIC the two tags differ: the SR-IOV state is refused, while the VEPA state answers
  // OK with *value unchanged.
  if (nic == nullptr) return tag == RM_ATTR_SRIOV_STATE ? RM_STATUS_ERROR_NOT_SUPPORTED : RM_STATUS_OK;
  // A cached setting of 2, or an operating system without SR-IOV, refuses both tags.
  if (nic->SRIOVEnable == kNotApplicable || !features.IsSriovSupportedByOs()) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return give(value, tag == RM_ATTR_SRIOV_STATE ? nic->SRIOVEnable : nic->VEPAState);
}

}  // namespace

// Tags whose value is computed, or depends on the function's kind in its own way, are settled in
// the switch; the rest go to the tables, and a tag that no table knows ends as an error. No lock
// is taken here: CvnGetCNAAttrString holds CacheLock around the call, which covers the cached
// objects read below.
RM_STATUS CCvnCNAMgmt::GetCNAAttrString(HBA_NAME name, uint32_t tag, uint8_t* buffer, uint32_t size) const {
  const CnaFunction* function = GetCnaFunction(name);
  if (buffer == nullptr || !isComplete(function) || size > kMaxTextSize) return RM_STATUS_ERROR;
  const MutableBytes out(buffer, size);
  const CnaAdapter& adapter = *function->Adapter;

  switch (tag) {
    case RM_ATTR_SERIAL_NUMBER: return giveText(out, adapter.name);
    case RM_ATTR_HARDWARE_VERSION: return giveText(out, getHWRevFromPCIRegs(name));
    case RM_ATTR_PORT_NAME_LIST:
      return adapter.portNameList.empty() ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER
                                          : giveText(out, adapter.portNameList);
    case RM_ATTR_IEEE_ADDRESS:
      // The IEEE address is filled for FCoE functions and the port WWN for the others; in the
      // opposite case each answers OK with the buffer unchanged.
      if (isFcoe(*function)) giveIeeeAddress(out, *function);
      return RM_STATUS_OK;
    case RM_ATTR_PORT_WWN:
      if (!isFcoe(*function)) copyBytes(out, function->HbaName.wwn);
      return RM_STATUS_OK;
    case RM_ATTR_VNIC_MIN_BANDWIDTH:
    case RM_ATTR_VNIC_MAX_BANDWIDTH: return giveText(out, bandwidthText(*function, tag, size));
    case RM_ATTR_PHY_DESCRIPTION: return giveText(out, function->Port->texts.at(tag));
    case RM_ATTR_AUTONEG_SPEEDS:
    case RM_ATTR_FORCEABLE_SPEEDS:
    case RM_ATTR_FORCED_LINK_SPEED: ByteWriter(out).text(function->Port->texts.at(tag), size); return RM_STATUS_OK;
    default: return giveTabledText(out, *function, tag).value_or(RM_STATUS_ERROR);
  }
}

// Sources are tried in a fixed order: the switch, the tables, then the port's cached numbers. An
// entry in a later source is therefore hidden by an earlier one with the same tag.
RM_STATUS CCvnCNAMgmt::GetCNAAttrInt32(HBA_NAME name, uint32_t tag, uint32_t* value) const {
  const CnaFunction* function = GetCnaFunction(name);
  if (value == nullptr || !isComplete(function)) return RM_STATUS_ERROR;
  const CnaPort& port = *function->Port;
  const auto* nic = dynamic_cast<const NIC*>(function);
  const auto* iscsi = dynamic_cast<const iSCSI*>(function);

  switch (tag) {
    case RM_ATTR_TEMPERATURE:
      if (function->Adapter->asicGeneration == generation::kDravon) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
      return give(value, function->Adapter->temperature.word());
    case RM_ATTR_VNTAG_STATE: return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
    case RM_ATTR_PHYSICAL_PORT_STATE: return give(value, effectiveLinkState(*this, name, *function));
    case RM_ATTR_CABLE_LENGTH: return giveCableLength(value, port);
    case RM_ATTR_INTERFACE_TYPE:
      return port.InterfaceType.empty() ? RM_STATUS_ERROR : give(value, MapInterfaceType(port.InterfaceType.c_str()));
    case RM_ATTR_SRIOV_STATE:
    case RM_ATTR_VEPA_STATE: return giveSriovSetting(value, nic, tag, *owner_);
    default: break;
  }
  // Must come before the tables: the same tag sits in kIscsiNumbers, which would refuse a NIC. An
  // iSCSI function goes on to its own PortMaxSpeed there, and a function that is neither is
  // refused.
  if (tag == RM_ATTR_SUPPORTED_SPEEDS && nic != nullptr) return give(value, HBA_PORTSPEED_10GBIT);

  if (const auto* row = rowFor(kNumbers, tag)) return give(value, row->read(*function));
  if (const auto* row = rowFor(kNicAndIscsiNumbers, tag)) {
    // As with the texts, OK can mean that nothing was written.
    return isFcoe(*function) ? RM_STATUS_OK : give(value, row->read(*function));
  }
  if (const auto* row = rowFor(kNicNumbers, tag)) return nic == nullptr ? RM_STATUS_OK : give(value, row->read(*nic));
  if (const auto* row = rowFor(kIscsiNumbers, tag)) {
    return iscsi == nullptr ? RM_STATUS_ERROR : give(value, row->read(*iscsi));
  }
  return giveByTag(value, port.numbers, tag);
}

RM_STATUS CCvnCNAMgmt::GetCNAAttrInt64(HBA_NAME name, uint32_t tag, uint64_t* value) const {
  const CnaFunction* function = GetCnaFunction(name);
  if (value == nullptr || !isComplete(function)) return RM_STATUS_ERROR;
  return giveByTag(value, function->Port->wideNumbers, tag);
}

// Needs just the function, not its port or adapter, so isComplete is not asked.
RM_STATUS CCvnCNAMgmt::ReadPCIRegisters(HBA_NAME name, uint8_t* buffer, uint32_t size) const {
  if (buffer == nullptr) return RM_STATUS_ERROR;
  CnaFunction* function = GetCnaFunction(name);
  return function != nullptr ? function->ReadPCIRegisters(buffer, size) : RM_STATUS_ERROR_NOT_SUPPORTED;
}

std::string CCvnCNAMgmt::getHWRevFromPCIRegs(HBA_NAME name) const {
  const CnaAdapter* adapter = GetCnaAdapter(name);
  if (adapter == nullptr) return "Unknown";
  const unsigned revision = GetCnaFunction(name)->revisionId();
  // The high nibble picks the letter and the low one is printed in hex, so revision 0x21 ends in
  // "C1" after the generation. Brevik adapters use the fixed list below instead, and a revision
  // outside it is shown raw, such as "0x20".
  if (!adapter->isBrevikCna)
    return formatText("E%c %c%x", adapter->asicGeneration, 'A' + (revision >> 4), revision & 15);
  switch (revision) {
    case 0x00: return "A0";
    case 0x10: return "B0";
    case 0x30: return "P3";
    default: return formatText("0x%x", revision);
  }
}

}  // namespace hbarm
