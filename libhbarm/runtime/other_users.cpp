#include "runtime/other_users.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <optional>

namespace hbarm {
namespace {

/// The last name of a path and the folder that holds it, once every link is followed that no other user can have put
/// there or changed: those in folders that only the process's own user and root may change.
struct LastName {
  Descriptor folder;
  std::string name;
  bool othersMayChangeFolder = false;
};

std::optional<LastName> lastNameOf(std::string path) {
  // As many as the kernel follows before it gives up with ELOOP.
  constexpr int kMostLinks = 40;
  for (int link = 0; link <= kMostLinks; ++link) {
    const std::filesystem::path at(path);
    const std::string folder = at.has_parent_path() ? at.parent_path().string() : ".";
    LastName last{Descriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), at.filename()};
    struct stat holder {};
    if (!last.folder || fstat(last.folder.get(), &holder) != 0) return std::nullopt;
    last.othersMayChangeFolder = othersMayChange(holder);
    if (last.othersMayChangeFolder) return last;
    std::array<char, PATH_MAX> target;
    const ssize_t size = readlinkat(last.folder.get(), last.name.c_str(), target.data(), target.size());
    // Not a link, or nothing at all: the name itself is the end.
    if (size < 0) return last;
    if (static_cast<size_t>(size) == target.size()) return std::nullopt;
    const std::string_view next(target.data(), static_cast<size_t>(size));
    path = next.starts_with('/') ? std::string(next) : folder + "/" + std::string(next);
  }
  errno = ELOOP;
  return std::nullopt;
}

bool ownOnlyName(const struct stat& file) {
  return S_ISREG(file.st_mode) && file.st_uid == geteuid() && file.st_nlink == 1;
}

}  // namespace

bool othersMayChange(const struct stat& folder) {
  constexpr mode_t kGroupChanges = S_IWGRP | S_IXGRP;
  constexpr mode_t kAllChange = S_IWOTH | S_IXOTH;
  const bool trustedOwner = folder.st_uid == geteuid() || folder.st_uid == 0;
  return !trustedOwner || (folder.st_mode & kGroupChanges) == kGroupChanges ||
         (folder.st_mode & kAllChange) == kAllChange;
}

Descriptor openOwnFile(const std::string& path, int flags, mode_t mode) {
  const auto last = lastNameOf(path);
  if (!last || last->name.empty()) return {};
  const int folder = last->folder.get();
  const char* name = last->name.c_str();
  constexpr int kUnwaiting = O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!last->othersMayChangeFolder) return Descriptor(openat(folder, name, flags | kUnwaiting, mode));

  // Another user may have put anything at the name; a device or a pipe is not even opened, and nothing is cut before
  // the file is known to be ours.
  struct stat found {};
  if (fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) == 0 && !ownOnlyName(found)) return {};
  Descriptor file(openat(folder, name, (flags & ~O_TRUNC) | kUnwaiting, mode));
  if (!file || fstat(file.get(), &found) != 0 || !ownOnlyName(found)) return {};
  if ((flags & O_TRUNC) != 0 && ftruncate(file.get(), 0) != 0) return {};
  return file;
}

Descriptor openOwnFolder(const std::string& path) {
  const auto last = lastNameOf(path);
  if (!last || last->name.empty()) return {};
  Descriptor folder(openat(last->folder.get(), last->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat found {};
  if (!folder || fstat(folder.get(), &found) != 0 || found.st_uid != geteuid() || othersMayChange(found)) return {};
  return folder;
}

}  // namespace hbarm
