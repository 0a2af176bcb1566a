// The adapter's resource profile, and the presentation of a port's expansion ROM that it holds.
#pragma once

#include <hbarm/status.h>

#include <array>
#include <span>

namespace hbarm {

using ProfileDescriptor = std::array<uint8_t, 72>;

/// Which profile to read; all zero is the active one.
struct ProfileSelector {
  uint8_t a = 0;
  uint8_t b = 0;
  uint8_t c = 0;
};

/// `count` gets the number that the profile has; when they do not all fit the result is RM_STATUS_ERROR_MORE_DATA.
RM_STATUS SC_CommonGetProfileConfig_V0(uint32_t board, ProfileSelector selector,
                                       std::span<ProfileDescriptor> descriptors, uint32_t& count);
/// One command has room for two descriptors; more are RM_STATUS_ERROR_NOT_SUPPORTED.
RM_STATUS SC_CommonSetProfileConfig_V0(uint32_t board, std::span<const ProfileDescriptor> descriptors);

/// Answers for the profile's first port, whichever the board is. RM_STATUS_ERROR_INVALID_STATE writes the outputs too.
RM_STATUS SC_GetXROMPresentation(uint32_t board, uint8_t& presented, uint8_t& fixed);
/// RM_STATUS_ERROR_NOT_SUPPORTED when the port's presentation is fixed.
RM_STATUS SC_SetXROMPresentation(uint32_t board, uint8_t enable);

}  // namespace hbarm
