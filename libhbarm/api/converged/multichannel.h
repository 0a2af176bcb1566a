// What channel management and port configuration both know about multichannel modes.
#pragma once

#include <hbarm/channel_management.h>
#include <hbarm/mal/tree.h>

#include <span>
#include <string_view>

namespace hbarm {

inline constexpr const char* kActiveProfile = "ActiveProfile";
inline constexpr const char* kConfiguredProfile = "ConfiguredProfile";

struct MultichannelType {
  uint32_t code;
  std::string_view name;  ///< As it is written; it is read in any case.
  uint32_t supportBit;    ///< 0 for the types that only their OEM's own tools select.
  uint32_t changeableFields;
};

/// The type whose name the text begins with, or is. Both give the row of RM_MC_TYPE_NONE for any other text.
const MultichannelType& typeBeginning(std::string_view text);
const MultichannelType& typeNamed(std::string_view text);

/// Empty for a type that cannot be selected.
std::string_view selectableName(uint32_t code);

/// The support bits of a list of types with commas between them.
uint32_t supportMaskOf(std::string_view types);

/// RM_STATUS_ERROR_MULTICHANNEL_PORT_TOO_SLOW when one of the physical ports is set to 1 Gb or less.
RM_STATUS checkPortSpeeds(std::span<const MAL_TAG> ports);

}  // namespace hbarm
