// The driver options that the host keeps across reboots.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hbarm {

inline constexpr char kHostOptionsPath[] = "/etc/vmware/esx.conf";
inline constexpr uint32_t kOptionNotSet = 0xFFFFFFFF;

/// A parameter's name as an option spells it: with '_' for '-'.
std::string optionName(std::string_view parameter);
/// "tmfc0_lun_queue_depth"
std::string portOptionKey(uint32_t board, std::string_view parameter);
/// "tmfc_lun_queue_depth"
std::string globalOptionKey(std::string_view parameter);

/// The last number that the file sets for the key, or kOptionNotSet.
void readVMwareConfFile(std::string_view key, uint32_t* value);

}  // namespace hbarm
