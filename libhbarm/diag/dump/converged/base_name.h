#pragma once

#include <hbarm/status.h>

#include <string>
#include <string_view>

namespace hbarm {

/// The path of a converged dump taken now, without its extension. Creates the dump directory.
RM_STATUS convergedBaseName(std::string_view id, std::string& base);

}  // namespace hbarm
