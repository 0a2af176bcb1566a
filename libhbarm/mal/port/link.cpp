// The speed of a port's link, and the link configurations that it can run.
#include <hbarm/mal/port.h>

#include "mal/client/action.h"

using namespace hbarm;
using namespace hbarm::mal;

namespace {

// The last-status codes of a speed change.
constexpr uint32_t kParameterOutOfRange = 7;
constexpr uint32_t kSpeedChangeFailed = 222;
constexpr uint32_t kInvalidCombination = 223;
constexpr uint32_t kCableLengthMissing = 224;
constexpr uint32_t kSpeedMissing = 225;
constexpr uint32_t kFixedSpeedPort = 226;
constexpr uint32_t kUnsupportedPhy = 229;
constexpr uint32_t kSpeedAccepted = 240;
constexpr uint32_t kSpeedNotOffered = 260;

RM_STATUS explainSpeedRefusal(RM_STATUS failure) {
  return explain(
      {
          {LastStatus::kInvalidParameter, RM_STATUS_ERROR_INVALID_SPEED_SETTING},
          {kParameterOutOfRange, RM_STATUS_ERROR_INVALID_SPEED_SETTING},
          {kSpeedChangeFailed, RM_STATUS_ERROR_SET_PORT_SPEED},
          {kInvalidCombination, RM_STATUS_ERROR_INVALID_SPEED_SETTING},
          {kCableLengthMissing, RM_STATUS_ERROR_CABLE_LENGTH_REQUIRED},
          {kSpeedMissing, RM_STATUS_ERROR_SPEED_REQUIRED},
          {kFixedSpeedPort, RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE},
          {kUnsupportedPhy, RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE},
          {kSpeedAccepted, RM_STATUS_OK},
          {kSpeedNotOffered, RM_STATUS_ERROR_SPEED_NOT_SUPPORTED},
      },
      RM_STATUS_ERROR_MAL, /*unreadable=*/failure);
}

/// Empty for a mode that there is not.
std::string_view modeText(uint32_t mode) {
  switch (mode) {
    case MAL_SPEED_MODE_DEFAULT: return "Default";
    case MAL_SPEED_MODE_AUTO_NEGOTIATE: return "Auto-Negotiate";
    case MAL_SPEED_MODE_FORCE: return "Force";
    default: return {};
  }
}

Node reconfigurationOf(MAL_TAG port) { return Node(port).object("LinkReconfiguration"); }

}  // namespace

RM_STATUS MAL_GetPhyPortSpeedSettings(MAL_TAG port, MAL_PHY_PORT_SPEED_SETTINGS* settings) {
  char mode[MAL_VALUE_SIZE]{};
  const Node node = Node(port).texts({MAL_FIELD(settings, ANSpeedsSupported), MAL_FIELD(settings, ForceSpeedsSupported),
                                      MAL_FIELD(settings, ConfiguredSpeed), MAL_ROW("Mode", mode)});
  if (!node) return node.status();
  if (equalsIgnoringCase(settings->ConfiguredSpeed, kNotApplicable)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  for (const uint32_t known : {MAL_SPEED_MODE_DEFAULT, MAL_SPEED_MODE_AUTO_NEGOTIATE, MAL_SPEED_MODE_FORCE}) {
    if (equalsIgnoringCase(mode, modeText(known))) settings->Mode = known;
  }
  return node.ints({MAL_FIELD(settings, DACCableLength)}).status();
}

RM_STATUS MAL_SetPhyPortSpeedSettings(MAL_TAG port, const char* speed, uint32_t mode, int32_t cableLength) {
  return Action(Node(port), "SetPortSpeed")
      .require(!modeText(mode).empty(), RM_STATUS_ERROR_ARG)
      .run({givenIfSet(speed), modeText(mode), cableLength >= 0 ? decimal(cableLength) : kNotGiven},
           explainSpeedRefusal);
}

RM_STATUS MAL_GetPortLinkReconfigInfo(MAL_TAG port, MAL_LINK_RECONFIG_INFO* info) {
  const Node reconfiguration = reconfigurationOf(port);
  Instances configs(reconfiguration, "LinkConfig", MAL_MAX_LINK_CONFIGS);
  if (!configs) return configs.status();
  const Node ids = reconfiguration.ints({MAL_FIELD(info, ActiveLinkConfigID), MAL_FIELD(info, ConfiguredLinkConfigID)});
  if (!ids) return ids.status();
  if (!configs.resolve()) return configs.status();

  info->NumLinkConfigs = 0;
  return configs.readInto(info->LinkConfig, [info](MAL_TAG tag, MAL_LINK_CONFIG* config) {
    const Node node = Node(tag).ints({MAL_ROW("linkConfigID", config->LinkConfigID)});
    if (node && config->LinkConfigID != 0) ++info->NumLinkConfigs;
    return node.texts({MAL_FIELD(config, LinkConfigDescription)}).status();
  });
}

RM_STATUS MAL_SetPortLinkReConfigInfo(MAL_TAG port, uint32_t id, int32_t factoryDefault) {
  const char* const action = factoryDefault != 0 ? "SetLinkConfigFactoryDefaults" : "SetLinkConfigID";
  return Action(reconfigurationOf(port), action).run({decimal(id)});
}
