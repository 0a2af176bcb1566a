#include <hbarm/mal/channels.h>
#include <hbarm/mal/port.h>

#include "api/converged/profile_tree.h"
#include "cna/port_tags.h"

using namespace hbarm;
using mal::Node;
using mal::Value;

namespace {

/// The first of the supported types that a user can select.
uint32_t firstSelectable(std::string_view types) {
  while (!types.empty()) {
    const MultichannelType& type = typeBeginning(nextToken(types, ","));
    if (type.supportBit != 0) return type.code;
  }
  return RM_MC_TYPE_NONE;
}

uint32_t protocolNamed(std::string_view name) {
  for (const uint32_t protocol : {RM_PROTOCOL_NIC, RM_PROTOCOL_ISCSI, RM_PROTOCOL_FCOE}) {
    if (equalsIgnoringCase(name, kProtocolNames[protocol])) return protocol;
  }
  return RM_PROTOCOL_NONE;
}

void setCountField(uint32_t& flags, uint32_t shift, uint32_t count) {
  flags = (flags & ~(RM_SECTION_FUNCTIONS_MASK << shift)) | (count & RM_SECTION_FUNCTIONS_MASK) << shift;
}

/// What holds for a section as a whole.
void summarise(RM_CONFIG_SECTION& section) {
  const std::span ports(section.PortList.Port, section.portCount);
  bool sriovOn = false;
  bool sriovOff = false;
  uint32_t type = RM_MC_TYPE_NONE;
  for (const RM_PORT_CONFIG& port : ports) {
    if (port.multichannelType != RM_MC_TYPE_NONE) type = port.multichannelType;
    const RM_FUNCTION_CONFIG& first = port.funcConfig.Function[0];
    if (port.functionCount == 0 || first.protocol != RM_PROTOCOL_NIC) continue;
    ((first.flags & RM_FUNCTION_SRIOV_ENABLED) != 0 ? sriovOn : sriovOff) = true;
  }
  setFlag(section.flags, RM_SECTION_SRIOV_ON, sriovOn && !sriovOff);
  setFlag(section.flags, RM_SECTION_SRIOV_MIXED, sriovOn && sriovOff);
  // An adapter runs one mode, but not every port reports it.
  for (RM_PORT_CONFIG& port : ports) port.multichannelType = type;
}

class ConfigReader {
 public:
  ConfigReader(MAL_TAG controller, RM_ADAPTER_CONFIG_INFO& config) : controller_(controller), config_(config) {}

  RM_STATUS run() {
    if (const RM_STATUS status = readAdapter()) return status;
    if (const RM_STATUS status = readSection(kActiveProfile, config_.Active)) return status;
    if (const RM_STATUS status = readSection(kConfiguredProfile, config_.Configured)) return status;
    if (const RM_STATUS status = readFunctionCounts()) return status;
    config_.version = RM_ADAPTER_CONFIG_VERSION;
    return RM_STATUS_OK;
  }

 private:
  RM_STATUS readAdapter() {
    MAL_CHANNEL_MGMT_INFO modes{};
    Value reboot;
    const Node read = Node(controller_)
                          .then(MAL_GetChannelMgmtCnaInfo, &modes)
                          .object("ProfileManagement")
                          .read("RebootRequired", reboot.buffer());
    if (!read) return read.status();
    supportedType_ = firstSelectable(textOf(modes.SupportedMCTypes));
    config_.rebootRequired = equalsIgnoringCase(reboot.view(), "Yes");
    setFlag(config_.flags, RM_ADAPTER_REBOOT_REQUIRED, config_.rebootRequired != 0);

    if (const RM_STATUS status = listPhysicalPorts(controller_, physicalPorts_)) return status;
    config_.hbaCount = config_.physicalPortCount = physicalPorts_.count;
    config_.flags &= ~RM_ADAPTER_RESERVED_FLAG;
    return RM_STATUS_OK;
  }

  RM_STATUS readSection(const char* profile, RM_CONFIG_SECTION& section) {
    const Node id = profileOf(controller_, profile).then(readDecimal, "ProfileID", &section.profileId);
    if (!id) return id.status();
    mal::TagList ports;
    if (const RM_STATUS status = listProfilePorts(controller_, profile, ports)) return status;
    section.portCount = std::min(ports.count, RM_MAX_PROFILE_PORTS);
    for (uint32_t i = 0; i < section.portCount; ++i) {
      if (const RM_STATUS status =
              readPort(ports.list[i], i, &section == &config_.Configured, section.PortList.Port[i])) {
        return status;
      }
    }
    summarise(section);
    return RM_STATUS_OK;
  }

  RM_STATUS readPort(MAL_TAG tag, uint32_t index, bool configured, RM_PORT_CONFIG& port) {
    Value type;
    if (const Node read = Node(tag).read("MCType", type.buffer()); !read) return read.status();
    port.multichannelType = typeNamed(type.view()).code;

    RM_STATUS status = RM_STATUS_OK;
    if (!configured && index == 0) status = readStorageLimits(tag);
    if (configured && index < physicalPorts_.count) status = readPortNumber(index);
    mal::TagList functions;
    if (status == RM_STATUS_OK) status = listProfileFunctions(tag, functions);
    if (status != RM_STATUS_OK) return status;

    port.functionCount = std::min(functions.count, RM_MAX_PROFILE_FUNCTIONS);
    for (uint32_t i = 0; i < port.functionCount && status == RM_STATUS_OK; ++i) {
      RM_FUNCTION_CONFIG& function = port.funcConfig.Function[i];
      status = readFunction(functions.list[i], function);
      if (status == RM_STATUS_OK && configured) status = readChoices(functions.list[i], canBeOff(index, i), function);
    }
    return status;
  }

  RM_STATUS readStorageLimits(MAL_TAG port) {
    uint32_t storage = 0, fcoe = 0, iscsi = 0, nic = 0, roce = 0;
    const Node read = Node(port).ints({MAL_ROW("MaxStoragePFCount", storage), MAL_ROW("MaxFCoEPFCount", fcoe),
                                       MAL_ROW("MaxiSCSIPFCount", iscsi), MAL_ROW("MaxNICPFCount", nic),
                                       MAL_ROW("MaxRoCEPFCount", roce)});
    if (!read) return read.status();
    config_.maxFcoeFunctions = fcoe;
    config_.maxIscsiFunctions = iscsi;
    setFlag(config_.flags, RM_ADAPTER_HAS_STORAGE, storage > 0);
    setFlag(config_.flags, RM_ADAPTER_CONCURRENT_STORAGE, storage > 0 && fcoe + iscsi <= storage);
    setFlag(config_.flags, RM_ADAPTER_SEVERAL_STORAGE, std::min({storage, fcoe, iscsi}) > 1);
    return RM_STATUS_OK;
  }

  RM_STATUS readPortNumber(uint32_t index) {
    MAL_PORT_PHYS_PROPERTIES port{};
    if (const RM_STATUS status = MAL_GetGroup_PortDiscoveryAndConfiguration(physicalPorts_.list[index], &port))
      return status;
    if (const auto number = leadingNumber<uint32_t>(textOf(port.PortName))) {
      config_.Active.PortList.Port[index].portNumber = static_cast<uint8_t>(*number);
      config_.Configured.PortList.Port[index].portNumber = static_cast<uint8_t>(*number);
    }
    return RM_STATUS_OK;
  }

  static RM_STATUS readFunction(MAL_TAG tag, RM_FUNCTION_CONFIG& function) {
    Value number, protocol, sriov;
    const Node read = Node(tag)
                          .read("FunctionNumber", number.buffer())
                          .read("Protocol", protocol.buffer())
                          .read("SRIOVState", sriov.buffer())
                          .macs({MAL_ROW("MACAddress", function.macAddress)});
    if (!read) return read.status();
    function.functionNumber = static_cast<uint32_t>(mal::parseHexadecimal(number).value_or(0));
    function.protocol = protocolNamed(protocol.view());
    function.flags = sriov.view() == "Enabled" ? RM_FUNCTION_SRIOV_ENABLED : 0;
    return RM_STATUS_OK;
  }

  /// The adapter's first function must stay, and under NPAR every port's.
  bool canBeOff(uint32_t port, uint32_t function) const {
    if (supportedType_ == RM_MC_TYPE_NONE) return false;
    return function != 0 || (port != 0 && supportedType_ != RM_MC_TYPE_NPAR);
  }

  static RM_STATUS readChoices(MAL_TAG tag, bool mayBeOff, RM_FUNCTION_CONFIG& function) {
    Value state, available;
    const Node read = Node(tag).read("State", state.buffer()).read("AvailableProtocols", available.buffer());
    if (!read) return read.status();
    if (state.view() == "Disabled") function.protocol = RM_PROTOCOL_NONE;
    setFlag(function.flags, RM_FUNCTION_NIC_AVAILABLE, contains(available.view(), "NIC"));
    setFlag(function.flags, RM_FUNCTION_ISCSI_AVAILABLE, contains(available.view(), "iSCSI"));
    setFlag(function.flags, RM_FUNCTION_FCOE_AVAILABLE, contains(available.view(), "FCoE"));
    setFlag(function.flags, RM_FUNCTION_NONE_AVAILABLE, mayBeOff && contains(available.view(), "None"));
    return RM_STATUS_OK;
  }

  RM_STATUS readFunctionCounts() {
    RM_CONFIG_SECTION& section = config_.Configured;
    uint32_t highest = 0;
    const Node atBoot = profileOf(controller_, kConfiguredProfile).then(readDecimal, "IPLMaxFunctionNumber", &highest);
    if (!atBoot) return atBoot.status();
    setCountField(section.flags, RM_SECTION_BOOT_FUNCTIONS_SHIFT, highest + 1);
    traceLine(LogBit::Errors, "CRM_GetAdapterPortConfig: IPLMaxFunctionNumber=%d, IPLMaxFunctionCount set to %d.",
              highest, (highest + 1) & RM_SECTION_FUNCTIONS_MASK);

    const AriSupport ari(controller_);
    if (!ari.profile) return ari.profile.status();
    traceLine(LogBit::Errors, "SettableMaxFunctionNumber=%s, MCType=%d.", ari.answer.c_str(),
              section.PortList.Port[0].multichannelType);
    uint32_t settable = 0;
    if (ari.settable()) {
      if (const RM_STATUS status = readDecimal(ari.profile.tag(), "MaxFunctionNumber", &highest)) return status;
      settable = (highest + 1) & RM_SECTION_FUNCTIONS_MASK;
    }
    setCountField(section.flags, RM_SECTION_SETTABLE_FUNCTIONS_SHIFT, settable);
    traceLine(LogBit::Errors, "bSettableMaxFunctionNumber=%s, MaxFuncCount=%d.", ari.settable() ? "TRUE" : "FALSE",
              settable);
    return RM_STATUS_OK;
  }

  MAL_TAG controller_;
  RM_ADAPTER_CONFIG_INFO& config_;
  mal::TagList physicalPorts_;
  uint32_t supportedType_ = RM_MC_TYPE_NONE;
};

}  // namespace

RM_STATUS CRM_GetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config) {
  traceEntry();
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  const PortTags tags(name);
  return tags ? ConfigReader(tags.controller, *config).run() : tags.status;
}
