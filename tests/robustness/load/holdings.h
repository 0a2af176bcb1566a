// What this process holds of the kernel's.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace test {

/// A thread is still listed for a moment after it was joined.
inline size_t threadCount() { return filesIn("/proc/self/task").size(); }

/// What the descriptors lead to, sorted, each by its device and inode and not by its name: the test runner renames
/// the log that it passes down while the test runs.
inline std::vector<std::string> openFiles() {
  std::vector<std::string> files;
  for (const std::string& descriptor : filesIn("/proc/self/fd")) {
    struct stat file {};
    // The one that has read the list is closed by now.
    if (stat(("/proc/self/fd/" + descriptor).c_str(), &file) != 0) continue;
    files.push_back(std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino));
  }
  std::ranges::sort(files);
  return files;
}

}  // namespace test
