#include "runtime/files/file_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <tuple>

namespace hbarm {

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool stillNamed(int descriptor, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 && sameFile(opened, named);
}

bool removeLookedAt(const std::string& name, const struct stat& looked) {
  if (S_ISDIR(looked.st_mode)) {
    errno = EISDIR;
    return false;
  }
  static std::atomic<unsigned> asides = 0;
  constexpr int kTries = 3;  // Names that another user took first in a folder of theirs.
  for (int tried = 0; tried < kTries; ++tried) {
    const std::string aside = name + ".gone." + std::to_string(getpid()) + "." + std::to_string(asides++);
    if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno == ENOENT) return true;
      if (errno == EEXIST) continue;
      if (errno != EINVAL && errno != ENOSYS) return false;
      // A file system that cannot rename without replacing: the name is looked at once more, just before it goes.
      struct stat named {};
      if (lstat(name.c_str(), &named) != 0) return errno == ENOENT;
      return !sameFile(named, looked) || unlink(name.c_str()) == 0 || errno == ENOENT;
    }
    struct stat moved {};
    if (lstat(aside.c_str(), &moved) == 0 && sameFile(moved, looked)) {
      if (unlink(aside.c_str()) == 0) return true;
      const int error = errno;
      std::ignore = renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
      errno = error;
      return false;
    }
    // Another's, which took the name in between: back where it was, or, where yet another has come since, gone as a
    // clean-up leaves it, which its holder finds out before it renames.
    if (renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) != 0) unlink(aside.c_str());
    return true;
  }
  return false;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  return names;
}

std::optional<std::string> linkedPath(const std::string& path) {
  // As many as the kernel follows before it gives up with ELOOP.
  constexpr int kMostLinks = 40;
  std::filesystem::path at = path;
  for (int link = 0; link <= kMostLinks; ++link) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(at, error);
    if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory) {
      const std::filesystem::path resolved = std::filesystem::weakly_canonical(at, error);
      return error ? std::nullopt : std::optional(resolved.string());
    }
    if (error) return std::nullopt;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return std::nullopt;
}

}  // namespace hbarm
