// This platform has no lookup of operating-system device names: each call writes nothing and returns 0.
#pragma once

#include <cstdint>

namespace hbarm {

constexpr uint32_t establish_udev_hash_table() { return 0; }
constexpr uint32_t find_udev_name(const char* /*device*/, char* /*name*/) { return 0; }
constexpr uint32_t get_udev_name(const char* /*device*/, char* /*name*/) { return 0; }

}  // namespace hbarm
