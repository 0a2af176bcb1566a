#include "runtime/files/flock_holders.h"

#include <fcntl.h>
#include <linux/kcmp.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/file.h"
#include "base/text.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"

namespace hbarm {
namespace {

// A table that changes each time it is read, as one whose descriptor moves without pause, is read this often before
// what it shows counts as unknown.
constexpr int kTableReads = 4;
// Processes made during the look are looked at in rounds, until one finds no writer made since the last; a host that
// keeps making writers, or a keeper that keeps handing its descriptor on, leaves the look unsure after these.
constexpr int kRounds = 16;
// Whether the hold has ended is asked between processes and after so many descriptors.
constexpr unsigned kDescriptorsBetweenAsks = 256;

std::optional<uint64_t> wholeNumber(std::string_view text, int base = 10) {
  uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

/// The entry names of an open folder, a buffer at a time as the kernel gives them, without a copy of each name.
class Entries {
 public:
  Entries(int folder, std::span<char> buffer) : folder_(folder), buffer_(buffer) {}

  /// The next numbered entry: a process, a task or a descriptor. None at the end, with errno 0, or where the folder
  /// can't be read, with its errno.
  const char* nextNumbered() {
    for (;;) {
      if (at_ >= size_) {
        const long got = syscall(SYS_getdents64, folder_, buffer_.data(), buffer_.size());
        if (got <= 0) {
          if (got == 0) errno = 0;
          return nullptr;
        }
        size_ = static_cast<size_t>(got);
        at_ = 0;
      }
      // struct linux_dirent64: inode (8), offset (8), record length (2), type (1), name.
      const char* record = buffer_.data() + at_;
      uint16_t length = 0;
      std::memcpy(&inode_, record, sizeof inode_);
      std::memcpy(&length, record + 16, sizeof length);
      at_ += length;
      const char* name = record + 19;
      if (name[0] >= '0' && name[0] <= '9') return name;
    }
  }

  /// The inode of the entry that was given last.
  uint64_t inode() const { return inode_; }

 private:
  int folder_;
  std::span<char> buffer_;
  size_t at_ = 0;
  size_t size_ = 0;
  uint64_t inode_ = 0;
};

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

/// When a process began, in clock ticks since the host's start (the 22nd field of its stat): a number that came round
/// again is another process's.
std::optional<uint64_t> startOf(std::string_view stat) {
  const size_t name = stat.rfind(')');
  if (name == std::string_view::npos) return std::nullopt;
  std::string_view rest = stat.substr(name + 1);
  // The fields after the name begin with the third, the state.
  for (int field = 3; field < 22; ++field) nextToken(rest);
  return wholeNumber(nextToken(rest));
}

/// Whether two tasks share one table of descriptors, as the threads of a process do unless one unshared its own.
bool shareTable(uint64_t task, uint64_t other) {
  return syscall(SYS_kcmp, static_cast<pid_t>(task), static_cast<pid_t>(other), KCMP_FILES, 0, 0) == 0;
}

class Look {
 public:
  Look(const struct stat& held, const Writes& writes, const HasIt& hasIt)
      : held_(held), writes_(writes), hasIt_(hasIt), proc_(open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

  /// Whether the hold has ended meanwhile, and the caller has the flock now: the look has nothing left to find.
  bool hadIt() {
    if (!had_ && hasIt_) had_ = hasIt_();
    return had_;
  }

  Holders run(pid_t& hint) {
    if (!proc_ || !ofThisNamespace()) return Holders::Writer;
    // Where it most likely is: where an earlier look found it, and the process that took the flock, unless that
    // handed it on. Neither decides anything: every writer is looked at all the same.
    std::vector<Process> likely;
    for (const uint64_t process : {uint64_t(hint > 0 ? hint : 0), takerOfTheFlock().value_or(0)}) {
      if (process > 0 && std::ranges::find(likely, process, &Process::number) == likely.end()) {
        if (const auto found = processAt(process)) likely.push_back(*found);
      }
    }
    uint64_t keeper = 0;  // None yet: no process has the number 0.
    // Those who may not write, in the order in which they are looked at; those from `next` on were not yet, since a
    // keeper was found before them.
    std::vector<uint64_t> others;
    size_t next = 0;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<Process> made = round == 0 ? likely : std::vector<Process>();
      if (!listNewcomers(made)) return Holders::Writer;
      if (hadIt()) return Holders::LetGo;
      bool writersMade = false;
      for (const Process& process : made) {
        if (process.kind != Kind::Writer) continue;
        writersMade = true;
        const Kept kept = keeps(process.number, true);
        if (hadIt()) return Holders::LetGo;
        if (kept == Kept::Yes) hint = static_cast<pid_t>(process.number);
        if (kept != Kept::No) return Holders::Writer;
      }
      // Of those who may not write, what one keeps is kept by one who may not write: one keeper is enough.
      for (const Process& process : made) {
        if (process.kind == Kind::Other) others.push_back(process.number);
      }
      while (keeper == 0 && next < others.size()) {
        const uint64_t process = others[next++];
        if (keeps(process, false) == Kept::Yes) keeper = process;
        if (hadIt()) return Holders::LetGo;
      }
      if (round > 0 && made.empty() && keeper == 0) return Holders::Writer;
      // Only a writer can make a writer, and a child has only the descriptors of its parent: once a round finds no
      // writer made since the last listing, every writer that may keep one was looked at. The keeper may have handed
      // its descriptor on and let go of it since; once it is seen to keep it still, it is held by one who may not
      // write. A keeper that forked and ended is followed to those not looked at yet and those made since.
      if (round == 0 || writersMade || keeper == 0) continue;
      if (kindOf(keeper) == Kind::Other && keeps(keeper, false) == Kept::Yes) {
        hint = static_cast<pid_t>(keeper);
        return Holders::OthersOnly;
      }
      if (hadIt()) return Holders::LetGo;
      keeper = 0;
    }
    return Holders::Writer;
  }

 private:
  enum class Kind : uint8_t { Ended, Writer, Other };
  enum class Kept : uint8_t { No, Yes, Unknown };

  struct Process {
    uint64_t number;
    uint64_t start;
    Kind kind;
  };

  /// A /proc of another PID namespace shows other processes, under other numbers.
  bool ofThisNamespace() const {
    std::array<char, 32> self{};
    const ssize_t size = readlinkat(proc_.get(), "self", self.data(), self.size());
    return size > 0 && wholeNumber(std::string_view(self.data(), static_cast<size_t>(size))) == uint64_t(getpid());
  }

  /// The process that the kernel's lock table names as the one that took the flock, if it still has a line.
  std::optional<uint64_t> takerOfTheFlock() const {
    const auto table = textAt(proc_.get(), "locks");
    if (!table) return std::nullopt;
    std::array<char, 64> file{};
    const int size = std::snprintf(file.data(), file.size(), " %02x:%02x:%llu ", major(held_.st_dev),
                                   minor(held_.st_dev), static_cast<unsigned long long>(held_.st_ino));
    const std::string_view wanted(file.data(), static_cast<size_t>(size));
    for (const std::string_view line : linesOf(*table)) {
      // "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF"; a waiter's line has "->" before FLOCK.
      const size_t at = line.find(wanted);
      if (at == std::string_view::npos) continue;
      std::string_view rest = line.substr(0, at);
      nextToken(rest);
      if (nextToken(rest) != "FLOCK") continue;
      nextToken(rest);
      nextToken(rest);
      return wholeNumber(nextToken(rest));
    }
    return std::nullopt;
  }

  /// What the process of this number is, and since when; none where it ended.
  std::optional<Process> processAt(uint64_t number) {
    const std::string name = std::to_string(number);
    const auto stat = textAt(proc_.get(), name + "/stat");
    // A process whose start cannot be read counts as one made just now, and is looked at each round.
    const uint64_t start = stat ? startOf(*stat).value_or(0) : 0;
    if (!stat && ended(errno)) return std::nullopt;
    const Kind kind = kindOf(number);
    if (kind == Kind::Ended) return std::nullopt;
    return Process{number, start, kind};
  }

  /// Adds to `made` the processes that no earlier listing showed, by number and start, and notes them as known.
  /// False where /proc can't be listed.
  bool listNewcomers(std::vector<Process>& made) {
    for (const Process& process : made) known_.try_emplace(process.number, Seen{process.start, 0});
    const Descriptor all(openat(proc_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!all) return false;
    Entries entries(all.get(), processes_);
    unsigned count = 0;
    while (const char* name = entries.nextNumbered()) {
      if (++count % 16 == 0 && hadIt()) return true;
      const auto number = wholeNumber(name);
      if (!number) continue;
      const auto known = known_.find(*number);
      if (known != known_.end() && known->second.start != 0) {
        // The kernel drops a process's entry of /proc as the process is reaped, and one that gets its number later
        // gets another: the same entry is the same process, and another is told by its start.
        if (known->second.entry == entries.inode()) continue;
        const auto stat = textAt(proc_.get(), std::string(name) + "/stat");
        // One whose start cannot be read may be another all the same: it is looked at as one made just now.
        if (!stat && ended(errno)) continue;
        if (stat && startOf(*stat) == known->second.start) {
          known->second.entry = entries.inode();
          continue;
        }
      }
      const auto process = processAt(*number);
      if (!process) continue;
      known_[*number] = Seen{process->start, entries.inode()};
      made.push_back(*process);
    }
    return errno == 0;
  }

  /// A writer where any of its tasks is one, or where what it is can't be told.
  Kind kindOf(uint64_t process) {
    const Descriptor tasks(
        openat(proc_.get(), (std::to_string(process) + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tasks) return ended(errno) ? Kind::Ended : Kind::Writer;
    Kind kind = Kind::Ended;
    Entries entries(tasks.get(), tasks_);
    while (const char* task = entries.nextNumbered()) {
      const auto status = textAt(tasks.get(), std::string(task) + "/status");
      if (!status && ended(errno)) continue;
      const auto ids = status ? idsIn(*status) : std::nullopt;
      if (!ids || writes_(*ids)) return Kind::Writer;
      kind = Kind::Other;
    }
    return kind;
  }

  /// Whether any table of descriptors of the process holds one through which the flock is held. A writer's table is
  /// read until two reads agree, since a descriptor that moves to a number that was looked at already is seen in
  /// neither place; of another's, what is found is enough.
  Kept keeps(uint64_t process, bool writer) {
    const Descriptor tasks(
        openat(proc_.get(), (std::to_string(process) + "/task").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!tasks) return ended(errno) ? Kept::No : Kept::Unknown;
    std::optional<uint64_t> first;
    Entries entries(tasks.get(), tasks_);
    while (const char* name = entries.nextNumbered()) {
      const auto task = wholeNumber(name);
      if (!task || (first && shareTable(*first, *task))) continue;
      const Kept kept = keepsIn(tasks.get(), name, writer);
      if (kept != Kept::No || had_) return kept;
      if (!first) first = task;
    }
    return Kept::No;
  }

  /// What a task's table shows of the file: read again where it changed while it was read, as long as it does.
  Kept keepsIn(int tasks, const char* task, bool writer) {
    std::array<char, 32> path{};
    std::snprintf(path.data(), path.size(), "%s/fd", task);
    const Descriptor table(openat(tasks, path.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!table) return ended(errno) ? Kept::No : Kept::Unknown;
    std::vector<Entry> last;
    std::vector<Entry> read;
    for (int reads = 0; reads < kTableReads; ++reads) {
      if (lseek(table.get(), 0, SEEK_SET) != 0) return Kept::Unknown;
      read.clear();
      const Table seen = readTable(tasks, task, table.get(), writer ? &read : nullptr);
      if (seen == Table::Found) return Kept::Yes;
      if (seen == Table::Unreadable) return Kept::Unknown;
      if (had_) return Kept::No;
      if (seen == Table::Changed) continue;
      if (!writer || (reads > 0 && read == last)) return Kept::No;
      last.swap(read);
    }
    // A writer's table that never held still may hold it; what another's did not show is not found there.
    return writer ? Kept::Unknown : Kept::No;
  }

  /// A descriptor as one read of a table found it.
  struct Entry {
    uint64_t number;
    uint64_t inode;
    uint64_t device;
    bool operator==(const Entry&) const = default;
  };

  enum class Table : uint8_t { Found, NotFound, Changed, Unreadable };

  /// One read of a table: the file of each descriptor, and the fdinfo of those of the file. `entries` gets what each
  /// showed. Changed where a descriptor that was listed was gone when it was looked at.
  Table readTable(int tasks, const char* task, int table, std::vector<Entry>* entries) {
    Entries names(table, table_);
    bool changed = false;
    unsigned count = 0;
    while (const char* name = names.nextNumbered()) {
      if (++count % kDescriptorsBetweenAsks == 0 && hadIt()) return Table::NotFound;
      struct statx file {};
      // Without asking a file system that may hang, such as one of the network, what it has not said already.
      if (statx(table, name, AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_INO, &file) != 0) {
        if (!ended(errno)) return Table::Unreadable;
        changed = true;
        continue;
      }
      const dev_t device = makedev(file.stx_dev_major, file.stx_dev_minor);
      if (entries) entries->push_back({wholeNumber(name).value_or(0), file.stx_ino, device});
      if (file.stx_ino != held_.st_ino || device != held_.st_dev) continue;
      std::array<char, 64> info{};
      std::snprintf(info.data(), info.size(), "%s/fdinfo/%s", task, name);
      const auto text = textAt(tasks, info.data());
      if (!text && ended(errno)) changed = true;
      if (!text && !ended(errno)) return Table::Unreadable;
      if (text && holdsFlock(*text)) return Table::Found;
    }
    if (errno != 0) return ended(errno) ? Table::NotFound : Table::Unreadable;
    return changed ? Table::Changed : Table::NotFound;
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

  const struct stat& held_;
  const Writes& writes_;
  const HasIt& hasIt_;
  Descriptor proc_;
  /// The processes listed so far, by number.
  struct Seen {
    uint64_t start;
    uint64_t entry;  ///< The inode of its entry of /proc, once listed.
  };
  std::unordered_map<uint64_t, Seen> known_;
  bool had_ = false;
  // What the listings read into, one for each that may be under way at once: large enough for a table of
  // thousands of descriptors a call.
  std::vector<char> processes_ = std::vector<char>(64 * 1024);
  std::vector<char> tasks_ = std::vector<char>(4 * 1024);
  std::vector<char> table_ = std::vector<char>(64 * 1024);
};

}  // namespace

Holders lookAtHolders(const struct stat& held, const Writes& writes, pid_t& hint, const HasIt& hasIt) {
  Look look(held, writes, hasIt);
  const Holders found = look.run(hint);
  // Whatever the look found, a flock that the caller has now is no other's to remove.
  return look.hadIt() ? Holders::LetGo : found;
}

}  // namespace hbarm
