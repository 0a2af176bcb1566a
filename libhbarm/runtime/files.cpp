#include "runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/file_attributes.h"

namespace hbarm {

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool stillNamed(int descriptor, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 && sameFile(opened, named);
}

Descriptor makeNewFile(const std::string& name, int access, mode_t mode) {
  Descriptor made(open(name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!made || dropFolderAcl(made.get())) return made;
  const int error = errno;
  struct stat kept {};
  if (fstat(made.get(), &kept) == 0) removeLookedAt(name, kept);
  errno = error;
  return {};
}

mode_t lockModeFor(const struct stat& file, gid_t lockGroup, mode_t mode) {
  mode_t allowed = kOwnerOnly;
  if (lockGroup == file.st_gid && (file.st_mode & S_IWGRP) != 0) allowed |= S_IRGRP | S_IWGRP;
  if ((file.st_mode & S_IWOTH) != 0) allowed |= S_IROTH | S_IWOTH;
  return mode & allowed;
}

bool lockFits(int descriptor, const struct stat& lock, mode_t mode) {
  return (lock.st_mode & ALLPERMS & ~mode) == 0 && !hasAccessAcl(descriptor);
}

/// A lock that is not a regular file is not ours and is never opened: a device may act on an open. Nor is one of
/// another user's, who may have made it first in a folder that it may write, and would keep it to widen again. The
/// lock the libraries make holds nothing and has one name, and no other file is taken for one.
Descriptor openLockFile(const std::string& name, mode_t mode, bool* made) {
  if (made != nullptr) *made = false;
  constexpr int kTries = 3;  // A lock that another writer makes, or that a clean-up removes, meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor lock = makeNewFile(name, O_RDWR, mode & S_IRWXU);
    if (lock && made != nullptr) *made = true;
    if (lock || errno != EEXIST) return lock;
    lock = openRegularFile(name.c_str(), O_RDWR | O_NOFOLLOW);
    if (!lock) {
      if (errno == ENOENT) continue;
      return lock;
    }
    struct stat opened {};
    // No name: removed since it was opened.
    if (fstat(lock.get(), &opened) != 0 || opened.st_nlink == 0) continue;
    if (opened.st_uid != geteuid() || opened.st_nlink != 1 || opened.st_size != 0) return {};
    return lock;
  }
  return {};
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

// Some file systems have nothing to synchronise and say so with EINVAL.
bool synchronised(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

std::optional<std::string> readRest(int descriptor) {
  if (!isRegularFile(descriptor)) return std::nullopt;
  std::string contents;
  std::array<char, 4096> block;
  for (;;) {
    const ssize_t size = read(descriptor, block.data(), block.size());
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return std::nullopt;
    if (size == 0) return contents;
    contents.append(block.data(), static_cast<size_t>(size));
  }
}

bool isRegularFile(int descriptor) {
  struct stat found {};
  return fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode);
}

bool writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(descriptor, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool lockWholeFile(int descriptor, Wait wait) {
  const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
  // An agent's handler installed without SA_RESTART cuts the wait at every signal.
  while (flock(descriptor, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool unlockWholeFile(int descriptor) { return flock(descriptor, LOCK_UN) == 0; }

void appendLine(std::string& text, std::string_view line) { text.append(missingNewline(text)).append(line); }

std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest) {
  std::string changed;
  bool replaced = false;
  for (const std::string_view old : linesOf(text, longest)) {
    const bool match = matches(old);
    changed += match ? line : old;
    replaced |= match;
  }
  if (!replaced) appendLine(changed, line);
  return changed;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const Descriptor file = openRegularFile(path.c_str());
  return file ? readRest(file.get()) : std::nullopt;
}

std::vector<std::string_view> linesOf(std::string_view text, size_t longest) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, longest);
    const size_t newline = piece.find('\n');
    lines.push_back(newline == piece.npos ? piece : piece.substr(0, newline + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  return names;
}

bool appendToFile(const std::string& path, std::string_view text) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, DEFFILEMODE));
  if (!file) return false;
  const ssize_t written = write(file.get(), text.data(), text.size());
  if (written == std::ssize(text)) return true;
  if (written > 0) std::ignore = ftruncate(file.get(), lseek(file.get(), 0, SEEK_CUR) - written);
  return false;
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
