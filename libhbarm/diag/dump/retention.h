#pragma once

#include <hbarm/status.h>

#include <string_view>

namespace hbarm {

inline constexpr char kPreferencePath[] = "/etc/cim/vorkad/vorkadRMPref";
inline constexpr std::string_view kRetentionKey = "DumpFileRetentionCount";

/// The number behind the colon of the first line that holds the name. Without one: RM_STATUS_ERROR, and the value 10.
RM_STATUS GetRmPreference(std::string_view name, uint32_t& value);

}  // namespace hbarm
