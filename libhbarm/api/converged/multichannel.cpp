#include "api/converged/multichannel.h"

#include <hbarm/mal/port.h>

#include "base/text.h"

namespace hbarm {
namespace {

constexpr uint32_t kVlanAndBandwidth = RM_CHANNEL_FIELD_VLAN | RM_CHANNEL_FIELD_BANDWIDTH;

// OEMVPQBG stands before OEMVP, which it begins with.
constexpr MultichannelType kTypes[] = {
    {RM_MC_TYPE_NONE, "none", 0, 0},
    {RM_MC_TYPE_UMC, "UMC", RM_MC_SUPPORTS_UMC, kVlanAndBandwidth},
    {RM_MC_TYPE_VNIC1, "vNIC1", RM_MC_SUPPORTS_VNIC1, RM_CHANNEL_FIELD_INNER_VLAN},
    {RM_MC_TYPE_VNIC2, "vNIC2", RM_MC_SUPPORTS_VNIC2, kVlanAndBandwidth},
    {RM_MC_TYPE_UFP, "UFP", RM_MC_SUPPORTS_UFP, 0},
    {RM_MC_TYPE_NPAR, "NPAR", RM_MC_SUPPORTS_NPAR, RM_CHANNEL_FIELD_BANDWIDTH | RM_CHANNEL_FIELD_PROTOCOL},
    {RM_MC_TYPE_OEMUMC, "OEMUMC", RM_MC_SUPPORTS_OEMUMC, kVlanAndBandwidth},
    {RM_MC_TYPE_OEMVPQBG, "OEMVPQBG", 0, 0},
    {RM_MC_TYPE_OEMVP, "OEMVP", 0, 0},
};

bool isTooSlow(std::string_view speeds) {
  for (std::string_view rest = speeds; !rest.empty();) {
    const std::string_view speed = nextToken(rest, "/");
    if (contains(speed, "Gb") && leadingNumber<int>(trimFront(speed)).value_or(0) >= 10) return false;
  }
  return speeds.starts_with("1Gb") || contains(speeds, "Mb");
}

}  // namespace

const MultichannelType& typeBeginning(std::string_view text) {
  for (const MultichannelType& type : kTypes) {
    if (startsWithIgnoringCase(text, type.name)) return type;
  }
  return kTypes[0];
}

const MultichannelType& typeNamed(std::string_view text) {
  const MultichannelType& type = typeBeginning(text);
  return text.size() == type.name.size() ? type : kTypes[0];
}

std::string_view selectableName(uint32_t code) {
  for (const MultichannelType& type : kTypes) {
    if (type.code == code && (type.supportBit != 0 || code == RM_MC_TYPE_NONE)) return type.name;
  }
  return {};
}

uint32_t supportMaskOf(std::string_view types) {
  uint32_t mask = 0;
  while (!types.empty()) mask |= typeBeginning(nextToken(types, ",")).supportBit;
  return mask;
}

RM_STATUS checkPortSpeeds(std::span<const MAL_TAG> ports) {
  for (const MAL_TAG port : ports) {
    MAL_PHY_PORT_SPEED_SETTINGS settings{};
    if (MAL_GetPhyPortSpeedSettings(port, &settings) == RM_STATUS_OK && isTooSlow(textOf(settings.ConfiguredSpeed))) {
      return RM_STATUS_ERROR_MULTICHANNEL_PORT_TOO_SLOW;
    }
  }
  return RM_STATUS_OK;
}

}  // namespace hbarm
