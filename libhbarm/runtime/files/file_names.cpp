#include "runtime/files/file_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/files/flocks.h"

namespace hbarm {
namespace {

/// What follows a name that is moved aside to be removed.
constexpr std::string_view kAside = ".gone.";

/// Bits that nobody can foresee: another user who may add names to the folder must not be able to take an aside name
/// first, since a rename that cannot refuse to replace would then remove their file, and one that can would fail.
std::optional<uint64_t> randomBits() {
  uint64_t bits = 0;
  ssize_t got = -1;
  do {
    // Waits only on a host whose pool has not been seeded since its boot.
    got = getrandom(&bits, sizeof bits, 0);
  } while (got < 0 && errno == EINTR);
  if (got == sizeof bits) return bits;
  if (got >= 0 || errno != ENOSYS) return std::nullopt;
  // A kernel older than getrandom.
  const Descriptor source(open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!source || read(source.get(), &bits, sizeof bits) != sizeof bits) return std::nullopt;
  return bits;
}

std::optional<std::string> asideOf(const std::string& name) {
  const auto bits = randomBits();
  if (!bits) return std::nullopt;
  return name + std::string(kAside) + formatText("%016" PRIx64, *bits);
}

bool refusesNoReplace(int error) { return error == EINVAL || error == ENOSYS; }

/// Moves `name` to `aside`, where nothing stands: without replacing, or, where the file system or the kernel cannot
/// refuse to, as rename(2) does, which is as safe at a name that nobody could foresee.
bool moveAside(const std::string& name, const std::string& aside) {
  if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return true;
  return refusesNoReplace(errno) && std::rename(name.c_str(), aside.c_str()) == 0;
}

/// Puts what was moved to `aside` back at `name` unless another file took the name meanwhile, which is never
/// replaced. Where a rename cannot refuse to replace, a second name does it, which link(2) never gives over another
/// file; a folder, which takes none, stays aside, as does whatever cannot be put back.
void putBack(const std::string& aside, const std::string& name) {
  if (renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return;
  if (refusesNoReplace(errno) && link(aside.c_str(), name.c_str()) == 0) unlink(aside.c_str());
}

/// The writer whose number an older release's aside name carries after "NAME.gone.": "PID.N".
std::optional<pid_t> olderReleasesWriter(std::string_view suffix) {
  const size_t dot = suffix.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  pid_t writer = 0;
  uint64_t count = 0;
  const auto isNumber = [](std::string_view digits, auto& number) {
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
  };
  if (!isNumber(suffix.substr(0, dot), writer) || !isNumber(suffix.substr(dot + 1), count) || writer <= 0) {
    return std::nullopt;
  }
  return writer;
}

/// Whether a process has the number `writer`: it may be the writer that named the aside, or another that got the
/// number since, which only keeps the aside longer.
bool lives(pid_t writer) { return kill(writer, 0) == 0 || errno != ESRCH; }

/// The names in `folder` (empty: the working folder) that begin with one of `prefixes`, read as the kernel lists them:
/// a folder that another user may fill with names holds many.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!listing) return found;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (std::ranges::any_of(prefixes, [name](const std::string& prefix) { return name.starts_with(prefix); })) {
      found.emplace_back(name);
    }
  }
  return found;
}

std::string pathIn(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

/// Removes what stands at `path`, an aside name, where an ended writer of the caller's own user left it.
void removeIfLeft(const std::string& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || named.st_uid != geteuid()) return;
  // A link is removed, not followed; nobody is at work with a pipe, a socket or a device; a folder is never removed.
  if (!S_ISREG(named.st_mode)) {
    removeLookedAt(path, named);
    return;
  }
  const Descriptor opened = openRegularFile(path.c_str(), O_RDONLY | O_NOFOLLOW);
  struct stat status {};
  if (!opened || fstat(opened.get(), &status) != 0 || !sameFile(status, named)) return;
  // Held: a work file that its writer still holds, kept aside since another took its name, or a lock that somebody
  // holds. It goes once it is let go.
  if (!lockWholeFile(opened.get(), Wait::NotAtAll)) return;
  removeLookedAt(path, status);
}

}  // namespace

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
  constexpr int kTries = 3;  // Aside names taken first, which only a broken source of random bits would give.
  for (int tried = 0; tried < kTries; ++tried) {
    const auto aside = asideOf(name);
    if (!aside) return false;
    if (!moveAside(name, *aside)) {
      if (errno == ENOENT) return true;
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat moved {};
    if (lstat(aside->c_str(), &moved) != 0 || !sameFile(moved, looked)) {
      // Another's, which took the name in between. Where yet another has taken it since, the first stays aside: its
      // holder finds its name gone before it renames and makes its change again, and removes what was kept; what
      // nobody holds any more, the next change removes.
      putBack(*aside, name);
      return true;
    }
    // Gone from there too where a change that took it for what an ended writer left removed it meanwhile.
    if (unlink(aside->c_str()) == 0 || errno == ENOENT) return true;
    const int error = errno;
    putBack(*aside, name);
    errno = error;
    return false;
  }
  errno = EEXIST;
  return false;
}

bool namedAsideBesides(const std::string& name, const struct stat& named) {
  if (!S_ISREG(named.st_mode) || named.st_nlink != 2) return false;
  const std::filesystem::path path = name;
  const std::string folder = path.parent_path();
  // Read only for a file of two names, which is seldom there and for a moment.
  for (const std::string& entry : namesStartingWith(folder, {path.filename().string() + std::string(kAside)})) {
    struct stat aside {};
    if (lstat(pathIn(folder, entry).c_str(), &aside) == 0 && sameFile(aside, named)) return true;
  }
  // Put back in full meanwhile.
  struct stat now {};
  return lstat(name.c_str(), &now) == 0 && sameFile(now, named) && now.st_nlink == 1;
}

void removeLeftAsides(const std::vector<std::string>& names) {
  std::map<std::string, std::vector<std::string>> byFolder;
  for (const std::string& name : names) {
    const std::filesystem::path path = name;
    byFolder[path.parent_path()].push_back(path.filename().string() + std::string(kAside));
  }
  for (const auto& [folder, asides] : byFolder) {
    for (const std::string& entry : namesStartingWith(folder, asides)) {
      const auto aside =
          std::ranges::find_if(asides, [&entry](const std::string& of) { return entry.starts_with(of); });
      const auto writer = olderReleasesWriter(std::string_view(entry).substr(aside->size()));
      if (!writer || !lives(*writer)) removeIfLeft(pathIn(folder, entry));
    }
  }
}

void removeKeptAside(const std::string& name, const struct stat& looked) {
  const std::filesystem::path path = name;
  const std::string folder = path.parent_path();
  for (const std::string& entry : namesStartingWith(folder, {path.filename().string() + std::string(kAside)})) {
    const std::string kept = pathIn(folder, entry);
    struct stat named {};
    if (lstat(kept.c_str(), &named) == 0 && sameFile(named, looked)) removeLookedAt(kept, named);
  }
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
