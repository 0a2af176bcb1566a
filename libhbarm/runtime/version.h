#pragma once

#include "base/text.h"

namespace hbarm {

struct LibraryVersion {
  int major;
  int minor;
  int build;
  int patch;
};

inline constexpr LibraryVersion kLibraryVersion{12, 8, 132, 0};

inline std::string libraryVersionText() {
  return formatText("%d.%d.%d.%d", kLibraryVersion.major, kLibraryVersion.minor, kLibraryVersion.build,
                    kLibraryVersion.patch);
}

}  // namespace hbarm
