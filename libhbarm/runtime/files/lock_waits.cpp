#include "runtime/files/lock_waits.h"

#include <grp.h>
#include <pwd.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "runtime/files/file_names.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

// Often enough that a writer that holds a lock for the few milliseconds of a change holds up no other for long.
constexpr uint32_t kRetryPause = 20 * kMillisecond;
// The holder is looked at again about once a second, since the kernel's lock table grows with the host's locks.
constexpr uint32_t kPausesBetweenLooks = 50;

/// The numbers of a line of /proc, after its label.
std::vector<uint64_t> numbersAfter(std::string_view text, std::string_view label) {
  std::vector<uint64_t> numbers;
  for (const std::string_view line : linesOf(text)) {
    if (!line.starts_with(label)) continue;
    std::string_view rest = line.substr(label.size());
    for (;;) {
      rest = trimFront(rest, " \t\n");
      uint64_t number = 0;
      const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
      if (error != std::errc()) return numbers;
      numbers.push_back(number);
      rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    }
  }
  return numbers;
}

/// The ids by which the kernel lets a process in, as /proc shows them in this process's user namespace.
struct Ids {
  std::vector<uint64_t> users;   ///< Real, effective, saved and file-system.
  std::vector<uint64_t> groups;  ///< The same four, and the supplementary ones.
};

std::optional<Ids> idsOf(uint64_t process) {
  const auto status = readWholeFile("/proc/" + std::to_string(process) + "/status");
  if (!status) return std::nullopt;
  Ids ids{numbersAfter(*status, "Uid:"), numbersAfter(*status, "Gid:")};
  const auto others = numbersAfter(*status, "Groups:");
  ids.groups.insert(ids.groups.end(), others.begin(), others.end());
  if (ids.users.empty()) return std::nullopt;
  return ids;
}

/// The processes that the kernel's lock table names as holding a flock of the file of status `held`: none where the
/// table cannot be read. A line that begins "->" is a process that waits; one of another PID namespace, or whose
/// taker has ended, is not in the table at all.
std::optional<std::vector<uint64_t>> flockHolders(const struct stat& held) {
  const auto table = readWholeFile("/proc/locks");
  if (!table) return std::nullopt;
  std::vector<uint64_t> holders;
  for (const std::string_view line : linesOf(*table)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"
    std::string_view rest = line;
    const std::string_view number = nextToken(rest, " \t");
    const std::string_view kind = nextToken(rest, " \t");
    if (!number.ends_with(':') || kind != "FLOCK") continue;
    nextToken(rest, " \t");  // ADVISORY
    nextToken(rest, " \t");  // READ or WRITE
    const std::string_view process = nextToken(rest, " \t");
    const std::string_view file = nextToken(rest, " \t");
    unsigned major = 0;
    unsigned minor = 0;
    uint64_t inode = 0;
    uint64_t taker = 0;
    const auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), taker);
    if (error != std::errc() || end != process.data() + process.size()) continue;
    if (std::sscanf(std::string(file).c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) continue;
    if (major == major(held.st_dev) && minor == minor(held.st_dev) && inode == held.st_ino) holders.push_back(taker);
  }
  return holders;
}

bool writes(const Ids& ids, const struct stat* file) {
  for (const uint64_t user : ids.users) {
    if (writesFile(static_cast<uid_t>(user), file)) return true;
  }
  return file != nullptr && (file->st_mode & S_IWGRP) != 0 &&
         std::ranges::find(ids.groups, file->st_gid) != ids.groups.end();
}

}  // namespace

bool memberOf(uid_t user, gid_t group) {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  if (entry.pw_gid == group) return true;
  std::vector<gid_t> groups(32);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<size_t>(count));
      return std::ranges::find(groups, group) != groups.end();
    }
    // Too few places, and `count` is how many it needs.
    if (static_cast<size_t>(count) <= groups.size()) return false;
    groups.resize(static_cast<size_t>(count));
  }
}

bool writesFile(uid_t user, const struct stat* file) {
  if (user == 0 || user == geteuid()) return true;
  if (file == nullptr) return false;
  if (user == file->st_uid || (file->st_mode & S_IWOTH) != 0) return true;
  return (file->st_mode & S_IWGRP) != 0 && memberOf(user, file->st_gid);
}

bool ofAnotherWriter(const struct stat& named, const struct stat& file) {
  const uid_t maker = named.st_uid;
  return maker != geteuid() && maker != 0 && writesFile(maker, &file);
}

Holder holderOf(int descriptor, const struct stat* file) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return Holder::AlwaysWrites;
  const auto holders = flockHolders(held);
  if (!holders || holders->empty()) return Holder::AlwaysWrites;
  Holder holder = Holder::MayNotWrite;
  for (const uint64_t process : *holders) {
    const auto ids = idsOf(process);
    // Ended since, and its flock gone or passed on: looked at again at the next pause.
    const auto always = [](uint64_t user) { return writesFile(static_cast<uid_t>(user), nullptr); };
    if (!ids || std::ranges::any_of(ids->users, always)) {
      return Holder::AlwaysWrites;
    }
    if (writes(*ids, file)) holder = Holder::WritesByTheFile;
  }
  return holder;
}

bool heldByAWriter(int descriptor, const struct stat* file) {
  return holderOf(descriptor, file) != Holder::MayNotWrite;
}

Await awaitHolder(int descriptor, const std::string& name, const std::string& file, const GiveUp& givesUp) {
  // What the file lets a holder do is looked at as it stands now.
  const auto holder = [descriptor, &file] {
    struct stat status {};
    const bool there = !file.empty() && stat(file.c_str(), &status) == 0;
    return holderOf(descriptor, there ? &status : nullptr);
  };
  for (uint32_t pauses = 0; !lockWholeFile(descriptor, Wait::NotAtAll); ++pauses) {
    if (errno != EWOULDBLOCK) return Await::Failed;
    if (pauses % kPausesBetweenLooks == 0) {
      const Holder found = holder();
      if (found == Holder::MayNotWrite) {
        struct stat held {};
        return fstat(descriptor, &held) == 0 && removeLookedAt(name, held) ? Await::Replaced : Await::Failed;
      }
      // Nothing that the file may become makes such a holder one who may not write it: the wait needs no more looks.
      if (found == Holder::AlwaysWrites && !givesUp) {
        return lockWholeFile(descriptor, Wait::UntilFree) ? Await::Had : Await::Failed;
      }
    }
    if (givesUp && givesUp()) return Await::GaveUp;
    cvn_usleep(kRetryPause);
  }
  return Await::Had;
}

}  // namespace hbarm
