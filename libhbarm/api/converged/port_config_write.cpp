// Changing the configured profile. Nothing reaches the adapter's flash before the profile is saved.
#include <hbarm/mal/channels.h>
#include <hbarm/mal/profiles.h>

#include "api/converged/profile_tree.h"
#include "cna/port_tags.h"

using namespace hbarm;
using mal::Node;

namespace {

/// Without ARI a PCI device has eight functions.
constexpr uint32_t kFunctionsWithoutAri = 8;

template <class Visit>
void forEachFunction(RM_CONFIG_SECTION& section, Visit visit) {
  for (RM_PORT_CONFIG& port : std::span(section.PortList.Port, std::min(section.portCount, RM_MAX_PROFILE_PORTS))) {
    std::for_each_n(port.funcConfig.Function, std::min(port.functionCount, RM_MAX_PROFILE_FUNCTIONS), visit);
  }
}

bool asksForRoce(RM_CONFIG_SECTION& section) {
  bool roce = false;
  forEachFunction(section, [&](const RM_FUNCTION_CONFIG& function) { roce |= function.protocol == RM_PROTOCOL_ROCE; });
  return roce;
}

/// Checks the mode that the first port asks for, and puts the OEM's form of UMC in place of the plain one.
RM_STATUS settleMode(MAL_TAG controller, uint32_t& type) {
  mal::TagList ports;
  if (const RM_STATUS status = listPhysicalPorts(controller, ports)) return status;
  MAL_CHANNEL_MGMT_INFO modes{};
  if (const RM_STATUS status = MAL_GetChannelMgmtCnaInfo(controller, &modes)) return status;
  if (type == RM_MC_TYPE_UMC && (supportMaskOf(textOf(modes.SupportedMCTypes)) & RM_MC_SUPPORTS_OEMUMC) != 0) {
    type = RM_MC_TYPE_OEMUMC;
  }
  return type != RM_MC_TYPE_NONE && type != RM_CONFIG_UNCHANGED ? checkPortSpeeds(ports.first()) : RM_STATUS_OK;
}

RM_STATUS writeMode(MAL_TAG port, uint32_t type) {
  constexpr uint32_t kModeNotSupported = 294;
  if (type == RM_CONFIG_UNCHANGED) return RM_STATUS_OK;
  const Node property = Node(port).property("MCType");
  if (!property || Node(port).write(property, selectableName(type))) return property.status();
  uint32_t code = 0;
  char text[MAL_LAST_STATUS_SIZE]{};
  if (const uint32_t status = MAL_get_last_status(&code, text)) return status;
  return code == kModeNotSupported ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_ERROR_MAL;
}

RM_STATUS writeFunction(MAL_TAG tag, RM_FUNCTION_CONFIG& function, bool roceProfile) {
  if (function.protocol == RM_CONFIG_UNCHANGED) return RM_STATUS_OK;
  const Node node = Node(tag).write(
      "Protocol", function.protocol < std::size(kProtocolNames) ? kProtocolNames[function.protocol] : "");
  if (!node) return node.status();

  traceLine(LogBit::Zari, "pAdapterConfigInfo->Configured.PortList.Port[i].funcConfig.Function[j].SRIOV_Enabled = %d",
            (function.flags & RM_FUNCTION_SRIOV_ENABLED) != 0);
  if (roceProfile) {
    traceLine(LogBit::Zari, "This is a RoCE profile and we are disabling SRIOV");
    setFlag(function.flags, RM_FUNCTION_SRIOV_ENABLED, false);
  }
  return node.write("SRIOVState", mal::kEnabledDisabled(function.flags & RM_FUNCTION_SRIOV_ENABLED)).status();
}

RM_STATUS writePort(MAL_TAG tag, RM_PORT_CONFIG& port, bool roceProfile) {
  if (const RM_STATUS status = writeMode(tag, port.multichannelType)) return status;
  mal::TagList functions;
  if (const RM_STATUS status = listProfileFunctions(tag, functions)) return status;
  return mal::readEach(functions.first(RM_MAX_PROFILE_FUNCTIONS), port.funcConfig.Function,
                       [&](MAL_TAG node, auto* function) { return writeFunction(node, *function, roceProfile); });
}

RM_STATUS switchOffAriFunctions(HBA_NAME name) {
  RM_ADAPTER_CONFIG_INFO config{};
  RM_STATUS status = CRM_GetAdapterPortConfig(name, &config);
  traceLine(LogBit::Errors, "CRM_SetAriFuncs: CRM_GetAdapterPortConfig returned %d", status);
  if (status != RM_STATUS_OK) return status;

  bool changed = false;
  forEachFunction(config.Configured, [&](RM_FUNCTION_CONFIG& function) {
    if (function.functionNumber < kFunctionsWithoutAri || function.protocol == RM_PROTOCOL_NONE) return;
    function.protocol = RM_PROTOCOL_NONE;
    changed = true;
  });
  if (!changed) return RM_STATUS_OK;
  status = CRM_SetAdapterPortConfig(name, &config);
  traceLine(LogBit::Errors, "CRM_SetAriFuncs: CRM_SetAdapterPortConfig returned %d", status);
  return status;
}

/// CRM_SetAriFuncs's answer when there is nothing to write.
std::optional<RM_STATUS> checkAriCount(MAL_TAG profile, uint32_t count) {
  const bool toDefault = count == RM_ARI_DEFAULT;
  uint32_t highestPossible = 0;
  if (const RM_STATUS status = readDecimal(profile, "IPLMaxFunctionNumber", &highestPossible)) return status;
  if (!toDefault && count - 1 > highestPossible) {
    traceLine(LogBit::Errors,
              "CRM_SetAriFuncs: ERROR: ariFunctionCount is out of range: ariFunctionCount=%d, IPLMaxFunctionNumber=%d",
              count, highestPossible);
    return RM_STATUS_ERROR_ARG;
  }
  uint32_t highest = 0;
  if (const RM_STATUS status = readDecimal(profile, "MaxFunctionNumber", &highest)) return status;
  if (highest + 1 == (toDefault ? kFunctionsWithoutAri : count)) {
    traceLine(LogBit::Errors,
              toDefault ? "CRM_SetAriFuncs: The function count is already set to the default value. No changes made."
                        : "CRM_SetAriFuncs: New function count equals current. No changes made.");
    return RM_STATUS_OK;
  }
  if (!toDefault && count != kFunctionsWithoutAri && count != highestPossible + 1) return RM_STATUS_ERROR_ARG;
  return std::nullopt;
}

}  // namespace

RM_STATUS CRM_SetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config) {
  traceEntry();
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  const PortTags tags(name);
  if (!tags) return tags.status;
  RM_CONFIG_SECTION& wanted = config->Configured;
  uint32_t& mode = wanted.PortList.Port[0].multichannelType;
  if (const RM_STATUS status = settleMode(tags.controller, mode)) return status;

  const Node profile =
      profileOf(tags.controller, kConfiguredProfile).update("ProfileID", wanted.profileId, mal::decimal);
  if (!profile) return profile.status();
  mal::TagList ports;
  if (const RM_STATUS status = listProfilePorts(tags.controller, kConfiguredProfile, ports)) return status;
  const Node modeProperty = Node(ports.list[0]).property("MCType");
  if (!modeProperty) return modeProperty.status();
  mal::Value oldMode;
  const bool roceProfile = Node(ports.list[0]).read(modeProperty, oldMode.buffer()) && asksForRoce(wanted);

  for (uint32_t i = 0; i < std::min(ports.count, RM_MAX_PROFILE_PORTS); ++i) {
    if (const RM_STATUS status = writePort(ports.list[i], wanted.PortList.Port[i], roceProfile)) return status;
  }
  if (const RM_STATUS status = MAL_PM_SaveProfile(tags.controller)) return status;

  // Only NPAR has a use for more than eight functions.
  const bool leavesNpar = mode == RM_MC_TYPE_NONE && oldMode.view().starts_with("NPAR");
  const bool ariSettable = (wanted.flags >> RM_SECTION_SETTABLE_FUNCTIONS_SHIFT & RM_SECTION_FUNCTIONS_MASK) != 0;
  return leavesNpar && ariSettable ? CRM_SetAriFuncs(name, RM_ARI_DEFAULT) : RM_STATUS_OK;
}

RM_STATUS CRM_SetAdapterPortConfigDefaults(HBA_NAME name) {
  traceEntry();
  const PortTags tags(name);
  if (!tags) return tags.status;
  if (const RM_STATUS status = MAL_PM_SetFactoryDefaults(tags.controller)) return status;
  const AriSupport ari(tags.controller);
  if (!ari.profile || !ari.settable()) return ari.profile.status();
  const RM_STATUS status = MAL_SetMaxFunctionNumber(tags.controller, MAL_UNCHANGED);
  traceLine(LogBit::Entry, "CRM_SetAdapterPortConfigDefaults: MAL_SetMaxFunctionNumber returned %d", status);
  return status;
}

RM_STATUS CRM_SetAriFuncs(HBA_NAME name, uint32_t count) {
  traceEntry();
  traceLine(LogBit::Errors, "CRM_SetAriFuncs: ariFunctionCount = %d", count);
  const PortTags tags(name);
  if (!tags) return tags.status;
  const AriSupport ari(tags.controller);
  if (!ari.profile) return ari.profile.status();
  if (!ari.settable()) {
    traceLine(LogBit::Errors, "CRM_SetAriFuncs: ERROR: ARI not settable. SettableMaxFunctionNumber=%s",
              ari.answer.c_str());
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
  if (const auto answer = checkAriCount(ari.profile.tag(), count)) return *answer;
  traceLine(LogBit::Errors, "CRM_SetAriFuncs: All checks successful. Performing write");

  if (count == RM_ARI_DEFAULT || count == kFunctionsWithoutAri) {
    if (const RM_STATUS status = switchOffAriFunctions(name)) return status;
  }
  const uint32_t highest = count == RM_ARI_DEFAULT ? MAL_UNCHANGED : count - 1;
  const RM_STATUS status = MAL_SetMaxFunctionNumber(tags.controller, highest);
  traceLine(LogBit::Errors, "CRM_SetAriFuncs: MAL_SetMaxFunctionNumber(ariFunctionCount=%d) returned %d", highest,
            status);
  return status;
}
