// What this process holds of the kernel's.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace test {

/// A thread is still listed for a moment after it was joined.
inline size_t threadCount() { return filesIn("/proc/self/task").size(); }

/// What the descriptors lead to, sorted.
inline std::vector<std::string> openFiles() {
  std::vector<std::string> files;
  for (const std::string& descriptor : filesIn("/proc/self/fd")) {
    std::error_code closed;  // The one that has read the list.
    const std::string file = std::filesystem::read_symlink("/proc/self/fd/" + descriptor, closed);
    if (!closed) files.push_back(file);
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace test
