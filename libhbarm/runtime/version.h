#pragma once

namespace hbarm {

struct LibraryVersion {
  int major;
  int minor;
  int build;
  int patch;
};

inline constexpr LibraryVersion kLibraryVersion{12, 8, 132, 0};

}  // namespace hbarm
