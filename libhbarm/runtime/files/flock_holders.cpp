#include "runtime/files/flock_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/file.h"
#include "base/text.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"

namespace hbarm {
namespace {

struct CloseFolder {
  void operator()(DIR* folder) const { closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

/// A folder below `at`, open to be listed and for the names in it. None, with errno, where it cannot be opened.
Folder folderAt(int at, const std::string& name) {
  const int descriptor = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  DIR* folder = fdopendir(descriptor);
  if (folder == nullptr) close(descriptor);
  return Folder(folder);
}

std::optional<uint64_t> wholeNumber(std::string_view text, int base = 10) {
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

/// The numbered entries of a folder of /proc: its processes, a process's tasks, or a task's descriptors.
std::vector<uint64_t> numbersIn(DIR* folder) {
  std::vector<uint64_t> numbers;
  while (const dirent* entry = readdir(folder)) {
    if (const auto number = wholeNumber(entry->d_name)) numbers.push_back(*number);
  }
  return numbers;
}

std::optional<std::string> textAt(int at, const std::string& name) {
  const Descriptor file(openat(at, name.c_str(), O_RDONLY | O_CLOEXEC));
  return file ? readRest(file.get()) : std::nullopt;
}

/// Where what was asked about has ended, rather than being hidden from this process.
bool ended(int error) { return error == ENOENT || error == ESRCH; }

/// The numbers of a line of /proc's status, after its label.
std::vector<uint64_t> numbersAfter(std::string_view text, std::string_view label) {
  std::vector<uint64_t> numbers;
  for (const std::string_view line : linesOf(text)) {
    if (!line.starts_with(label)) continue;
    for (const std::string_view token : tokensOf(line.substr(label.size()))) {
      const auto number = wholeNumber(token);
      if (!number) break;
      numbers.push_back(*number);
    }
  }
  return numbers;
}

/// The ids that a task's status shows; none where it shows no user.
std::optional<ProcessIds> idsIn(std::string_view status) {
  ProcessIds ids{numbersAfter(status, "Uid:"), numbersAfter(status, "Gid:")};
  const auto others = numbersAfter(status, "Groups:");
  ids.groups.insert(ids.groups.end(), others.begin(), others.end());
  if (ids.users.empty()) return std::nullopt;
  return ids;
}

/// Whether two tasks share one table of descriptors, as the threads of a process do unless one unshared its own.
bool shareTable(uint64_t task, uint64_t other) {
  return syscall(SYS_kcmp, static_cast<pid_t>(task), static_cast<pid_t>(other), KCMP_FILES, 0, 0) == 0;
}

/// Whether a process of this number was made after the one that was last made at `since`, up to `last`: numbers go
/// up until they come round again.
bool madeBetween(uint64_t process, uint64_t since, uint64_t last) {
  return last > since ? process > since && process <= last : process > since || process <= last;
}

class Look {
 public:
  Look(const struct stat& held, const Writes& writes)
      : held_(held), writes_(writes), proc_(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  Holders run(pid_t& hint) {
    const auto start = lastMade();
    if (!start || !ofThisNamespace()) return Holders::Writer;
    if (hint > 0 && kindOf(hint) == Kind::Writer && keeps(hint) == Kept::Yes) return Holders::Writer;
    std::vector<uint64_t> others;
    for (const uint64_t process : processes()) {
      const Kind kind = kindOf(process);
      if (kind == Kind::Other) others.push_back(process);
      if (kind != Kind::Writer) continue;
      const Kept kept = keeps(process);
      if (kept == Kept::Yes) hint = static_cast<pid_t>(process);
      if (kept != Kept::No) return Holders::Writer;
    }
    hint = 0;
    // Of those who may not write, what one keeps is kept by one who may not write: one keeper is enough.
    const auto keeper = std::ranges::find_if(others, [this](uint64_t process) { return keeps(process) == Kept::Yes; });
    if (keeper == others.end()) return Holders::Writer;
    // It may have handed its descriptor on and let go of it since; once it is seen to keep it still, a writer that got
    // one from it by a fork meanwhile is among the processes made since the look began.
    if (kindOf(*keeper) != Kind::Other || keeps(*keeper) != Kept::Yes) return Holders::Writer;
    return noWriterMadeSince(*start) ? Holders::OthersOnly : Holders::Writer;
  }

 private:
  enum class Kind : uint8_t { Ended, Writer, Other };
  enum class Kept : uint8_t { No, Yes, Unknown };

  /// The number of the process that was made last in this PID namespace.
  std::optional<uint64_t> lastMade() const {
    const auto text = proc_ ? textAt(proc_.get(), "sys/kernel/ns_last_pid") : std::nullopt;
    return text ? wholeNumber(trim(*text)) : std::nullopt;
  }

  /// A /proc of another PID namespace shows other processes, under other numbers.
  bool ofThisNamespace() const {
    std::array<char, 32> self{};
    const ssize_t size = readlinkat(proc_.get(), "self", self.data(), self.size());
    return size > 0 && wholeNumber(std::string_view(self.data(), static_cast<size_t>(size))) == uint64_t(getpid());
  }

  std::vector<uint64_t> processes() const {
    const Folder all = folderAt(proc_.get(), ".");
    return all ? numbersIn(all.get()) : std::vector<uint64_t>();
  }

  /// A writer where any of its tasks is one, or where what it is can't be told.
  Kind kindOf(uint64_t process) const {
    const Folder tasks = folderAt(proc_.get(), std::to_string(process) + "/task");
    if (!tasks) return ended(errno) ? Kind::Ended : Kind::Writer;
    Kind kind = Kind::Ended;
    for (const uint64_t task : numbersIn(tasks.get())) {
      const auto status = textAt(dirfd(tasks.get()), std::to_string(task) + "/status");
      if (!status && ended(errno)) continue;
      const auto ids = status ? idsIn(*status) : std::nullopt;
      if (!ids || writes_(*ids)) return Kind::Writer;
      kind = Kind::Other;
    }
    return kind;
  }

  /// Whether any table of descriptors of the process holds one through which the flock is held.
  Kept keeps(uint64_t process) const {
    const Folder tasks = folderAt(proc_.get(), std::to_string(process) + "/task");
    if (!tasks) return ended(errno) ? Kept::No : Kept::Unknown;
    std::optional<uint64_t> first;
    for (const uint64_t task : numbersIn(tasks.get())) {
      if (first && shareTable(*first, task)) continue;
      const Kept kept = keepsIn(dirfd(tasks.get()), task);
      if (kept != Kept::No) return kept;
      if (!first) first = task;
    }
    return Kept::No;
  }

  /// The table of a task: its descriptors of the file's inode are looked at more closely.
  Kept keepsIn(int tasks, uint64_t task) const {
    const std::string name = std::to_string(task);
    const Folder descriptors = folderAt(tasks, name + "/fd");
    if (!descriptors) return ended(errno) ? Kept::No : Kept::Unknown;
    for (const uint64_t descriptor : numbersIn(descriptors.get())) {
      const std::string entry = std::to_string(descriptor);
      struct statx file {};
      // Without asking a file system that may hang, such as one of the network, what it has not said already.
      if (statx(dirfd(descriptors.get()), entry.c_str(), AT_STATX_DONT_SYNC, STATX_INO, &file) != 0) {
        if (ended(errno)) continue;
        return Kept::Unknown;
      }
      if (file.stx_ino != held_.st_ino) continue;
      const auto info = textAt(tasks, name + "/fdinfo/" + entry);
      if (info && holdsFlock(*info)) return Kept::Yes;
    }
    return Kept::No;
  }

  /// Whether a descriptor's fdinfo shows the flock as held through it: a "lock:" line shows only locks of the
  /// descriptor's own open file, and only those held, not waited for. POSIX and OFD locks are no flocks; and the line's
  /// device and inode are the file's, since the descriptor may have been given another file since its look.
  bool holdsFlock(std::string_view info) const {
    for (const std::string_view line : linesOf(info)) {
      // "lock:\t1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"
      if (!line.starts_with("lock:")) continue;
      std::string_view rest = line.substr(5);
      nextToken(rest);  // 1:
      if (nextToken(rest) != "FLOCK") continue;
      nextToken(rest);  // ADVISORY
      nextToken(rest);  // WRITE or READ
      nextToken(rest);  // the taker, which decides nothing
      std::string_view file = nextToken(rest);
      const auto high = wholeNumber(nextToken(file, ":"), 16);
      const auto low = wholeNumber(nextToken(file, ":"), 16);
      const auto inode = wholeNumber(nextToken(file, ":"));
      if (high == major(held_.st_dev) && low == minor(held_.st_dev) && inode == held_.st_ino) return true;
    }
    return false;
  }

  /// Whether the processes made since `since` hold no writer that keeps a descriptor, and the making stopped long
  /// enough to be sure: a host that makes processes without pause leaves the look unsure, until the next.
  bool noWriterMadeSince(uint64_t since) const {
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
      const auto last = lastMade();
      if (!last) return false;
      if (*last == since) return true;
      for (const uint64_t process : processes()) {
        if (madeBetween(process, since, *last) && kindOf(process) == Kind::Writer && keeps(process) != Kept::No) {
          return false;
        }
      }
      since = *last;
    }
    return false;
  }

  const struct stat& held_;
  const Writes& writes_;
  Descriptor proc_;
};

}  // namespace

Holders lookAtHolders(const struct stat& held, const Writes& writes, pid_t& hint) {
  return Look(held, writes).run(hint);
}

}  // namespace hbarm
