#pragma once

#include <hbarm/mal/iscsi_login.h>

namespace hbarm::mal {

// Who logs in, or is logged in to: the prefixes of the login-options objects.
inline constexpr const char* kInitiator = "Initiator";
inline constexpr const char* kInitiatorDefault = "InitiatorDefault";
inline constexpr const char* kTarget = "Target";
inline constexpr const char* kSendTargetPortal = "SendTargetPortal";

/// The authentication group under the node's login options.
RM_STATUS readAuthentication(MAL_TAG node, const char* prefix, MAL_AUTH_INFO* info);

}  // namespace hbarm::mal
