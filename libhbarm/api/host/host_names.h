#pragma once

#include <hbarm/types.h>

#include <optional>
#include <string>

namespace hbarm {

/// This host's node name; none when the system does not tell it.
std::optional<std::string> localHostName();

/// Whether a remote-management name stands for 127.0.0.1.
bool IsProxyLocalhost(HBA_NAME name);

}  // namespace hbarm
