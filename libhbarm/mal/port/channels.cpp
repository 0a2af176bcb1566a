#include <hbarm/mal/channels.h>
#include <hbarm/mal/enumerations.h>

#include <algorithm>
#include <array>

#include "mal/client/action.h"
#include "runtime/log.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

constexpr std::array<std::string_view, 6> kSettableTypes{kNotApplicable, "UMC", "vNIC1", "vNIC2", "UFP", "NPAR"};

Node managementOf(MAL_TAG controller) { return Node(controller).object("ChannelManagement"); }

/// An `onFailure` that logs the provider's reason, whatever the log mode.
auto logReason(const char* heading) {
  return [heading](RM_STATUS failure) {
    const LastStatus last = LastStatus::read();
    rm_fprintf(LogFp, "\n%s%s", heading, last.text);
    return failure;
  };
}

}  // namespace

RM_STATUS MAL_GetChannelMgmtCnaInfo(MAL_TAG controller, MAL_CHANNEL_MGMT_INFO* info) {
  return managementOf(controller)
      .texts({MAL_FIELD(info, SupportedMCTypes), MAL_FIELD(info, CurrentManagementType),
              MAL_FIELD(info, ConfiguredManagementType)})
      .status();
}

RM_STATUS MAL_GetChannelMgmtCnaInfoVellor(MAL_TAG controller, MAL_CHANNEL_MGMT_INFO* info) {
  Node profiles = Node(controller).object("ProfileManagement");
  profiles = profiles.after(
      profiles.object("ActiveProfile").object("Port0").texts({MAL_ROW("MCType", info->CurrentManagementType)}));
  profiles = profiles.after(
      profiles.object("ConfiguredProfile").object("Port0").texts({MAL_ROW("MCType", info->ConfiguredManagementType)}));
  if (!profiles) return profiles.status();
  return managementOf(controller).texts({MAL_FIELD(info, SupportedMCTypes)}).status();
}

RM_STATUS MAL_SetChannelMgmtCnaInfo(MAL_TAG controller, const MAL_CHANNEL_MGMT_INFO* info) {
  const std::string_view type = textOf(info->ConfiguredManagementType);
  if (std::find(kSettableTypes.begin(), kSettableTypes.end(), type) == kSettableTypes.end()) {
    return RM_STATUS_ERROR_INVALID_VALUE;
  }
  const bool enable = type != kNotApplicable;
  return Action(managementOf(controller), "ConfigureChannelManagement")
      .run({kEnabledDisabled(enable), enable ? type : kNotGiven}, logReason("MAL_SetChannelMgmtCnaInfo: \n"));
}

RM_STATUS MAL_GetChannelMgmtChannelInfo(MAL_TAG channel, MAL_CHANNEL_INFO* info) {
  return Node(channel)
      .ints({MAL_FIELD(info, LPVID), MAL_FIELD(info, OuterVLANID), MAL_FIELD(info, MinBandwidth),
             MAL_FIELD(info, MaxBandwidth)})
      .hexes({MAL_FIELD(info, FunctionNumber)})
      .texts({MAL_FIELD(info, Type), MAL_FIELD(info, vNICName)})
      .flags({MAL_FIELD(info, LogicalLinkState)})
      .macs({MAL_FIELD(info, MACAddress)})
      .status();
}

RM_STATUS MAL_GetChannelMgmtPortInfo(MAL_TAG port, MAL_CHANNEL_INFO* channels) {
  TagList tags;
  if (const RM_STATUS status = MAL_EnumerateChannels(port, &tags.count, tags.list)) return status;
  if (tags.count == 0) return RM_STATUS_ERROR;
  return readEach(tags.first(MAL_MAX_CHANNELS), channels, MAL_GetChannelMgmtChannelInfo);
}

RM_STATUS MAL_SetChannelMgmtLogicalLinkState(MAL_TAG channel, int32_t state) {
  return Node(channel).writeFlag("LogicalLinkState", state, kEnabledDisabled).status();
}

RM_STATUS MAL_SetChannelMgmtLPVID(MAL_TAG channel, uint32_t lpvid) {
  return Node(channel).write("LPVID", decimal(lpvid)).status();
}

RM_STATUS MAL_SetChannelMgmtPortType(MAL_TAG channel, const char* type) {
  return Node(channel).write("Type", type).status();
}

RM_STATUS MAL_SetChannelMgmtBandwidth(MAL_TAG channel, uint32_t minimum, uint32_t maximum) {
  return Action(Node(channel), "ConfigureQoS").run({decimal(minimum), decimal(maximum)}, logReason(""));
}
