#include "runtime/files/other_users.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <deque>
#include <optional>
#include <string_view>

#include "base/unwaiting_open.h"

namespace hbarm {
namespace {

/// The last name of a path and the folder that holds it, reached one folder at a time and following only the links that
/// no other user can have put there or changed: those in folders that only the process's own user and root may change.
struct LastName {
  Descriptor folder;
  std::string name;
  bool othersMayChangeFolder = false;
};

/// The names of a path, in order. The last stays as it is, so that a path that ends in '/' or names nothing has an
/// empty last name; the others leave out what adds no step.
std::deque<std::string> namesOf(std::string_view path) {
  std::deque<std::string> names;
  for (;;) {
    const size_t end = path.find('/');
    const std::string_view name = path.substr(0, end);
    if (end == std::string_view::npos) {
      names.emplace_back(name);
      return names;
    }
    if (!name.empty() && name != ".") names.emplace_back(name);
    path.remove_prefix(end + 1);
  }
}

Descriptor folderAt(int folder, const char* name) {
  return Descriptor(openat(folder, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

/// What the link at `name` leads to; none when it is no link.
std::optional<std::string> linkTarget(int folder, const std::string& name) {
  std::array<char, PATH_MAX> target;
  const ssize_t size = readlinkat(folder, name.c_str(), target.data(), target.size());
  if (size < 0) return std::nullopt;
  // Cut to fit, it would lead elsewhere.
  if (static_cast<size_t>(size) == target.size()) return "";
  return std::string(target.data(), static_cast<size_t>(size));
}

std::optional<LastName> lastNameOf(const std::string& path) {
  // As many as the kernel follows before it gives up with ELOOP.
  constexpr int kMostLinks = 40;
  std::deque<std::string> names = namesOf(path);
  Descriptor folder = folderAt(AT_FDCWD, path.starts_with('/') ? "/" : ".");
  for (int links = 0; folder;) {
    struct stat holder {};
    if (fstat(folder.get(), &holder) != 0) return std::nullopt;
    if (!S_ISDIR(holder.st_mode)) {
      errno = ENOTDIR;
      return std::nullopt;
    }
    const bool othersMayChangeFolder = othersMayChange(holder);
    std::string name = std::move(names.front());
    names.pop_front();
    const bool last = names.empty();
    if (last && othersMayChangeFolder) return LastName{std::move(folder), std::move(name), true};

    const auto target = linkTarget(folder.get(), name);
    if (!target) {
      if (last) return LastName{std::move(folder), std::move(name), false};
      folder = folderAt(folder.get(), name.c_str());
      continue;
    }
    // Another user may have put the link there, or may change it once it has been read.
    if (othersMayChangeFolder || ++links > kMostLinks || target->empty()) {
      errno = ELOOP;
      return std::nullopt;
    }
    std::deque<std::string> leadsTo = namesOf(*target);
    if (leadsTo.back().empty() || leadsTo.back() == ".") leadsTo.pop_back();
    names.insert(names.begin(), leadsTo.begin(), leadsTo.end());
    if (target->starts_with('/')) folder = folderAt(AT_FDCWD, "/");
    if (names.empty()) names.emplace_back();
  }
  return std::nullopt;
}

/// A file that another user may have put at a name, or given a second name, is theirs to change: it is not written.
int ownOnlyName(const struct stat& file) {
  if (!S_ISREG(file.st_mode)) return EINVAL;
  return file.st_uid == geteuid() && file.st_nlink == 1 ? 0 : EACCES;
}

/// As mkdir(2); a path that names no folder to make names one that is there.
bool makeIn(const LastName& last, mode_t mode) {
  if (!last.name.empty()) return mkdirat(last.folder.get(), last.name.c_str(), mode) == 0;
  errno = EEXIST;
  return false;
}

Descriptor ownFolderIn(const LastName& last) {
  if (last.name.empty()) return {};
  Descriptor folder(openat(last.folder.get(), last.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat found {};
  if (!folder || fstat(folder.get(), &found) != 0 || found.st_uid != geteuid() || othersMayChange(found)) return {};
  return folder;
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

  // Another user may have put anything at the name, and may put another thing there at any moment: what is opened is
  // what was found, a device or a pipe is not even opened, and nothing is cut before the file is known to be ours.
  return openCheckedFileAt(folder, name, flags | O_NOFOLLOW, mode, ownOnlyName);
}

Descriptor openOwnFolder(const std::string& path) {
  const auto last = lastNameOf(path);
  return last ? ownFolderIn(*last) : Descriptor();
}

bool makeFolder(const std::string& path, mode_t mode) {
  const auto last = lastNameOf(path);
  return last && makeIn(*last, mode);
}

Descriptor makeOwnFolder(const std::string& path, mode_t mode) {
  const auto last = lastNameOf(path);
  return last && (makeIn(*last, mode) || errno == EEXIST) ? ownFolderIn(*last) : Descriptor();
}

}  // namespace hbarm
