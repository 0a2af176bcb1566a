#include "sim/firmware/flash/shared_adapters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "sim/host.h"

namespace sim {
namespace {

constexpr const char* kFolder = "/var/lib/simhost";
constexpr const char* kLockFile = "/var/lib/simhost/adapters.lock";
constexpr const char* kStateFile = "/var/lib/simhost/adapters";
constexpr int kLockAttempts = 8;

/// A port as another process knows it: by its driver instance, its device and the name that it left the factory with.
using Key = std::tuple<uint32_t, uint16_t, Wwn>;

/// What a port keeps whichever process asks.
struct Kept {
  bool operator==(const Kept&) const = default;

  Wwn wwpn = 0;
  Wwn wwnn = 0;
  NamePair volatilePair;  ///< Zeros for none.
  bool restarted = false;
  uint32_t state = 0;
  std::map<uint32_t, Data> present;
  std::map<uint32_t, MailboxStatus> absent;
};

using Adapters = std::map<Key, Kept>;

// Names and Regions take the factory names from the port when they are made, so each of these asks for them first.
Key keyOf(Port& port) { return {port.instance, port.adapter.deviceId, port.part<Names>().factory.wwpn}; }

Kept keptBy(Port& port) {
  const Names& names = port.part<Names>();
  const Regions& regions = port.part<Regions>();
  return {port.wwpn,
          port.wwnn,
          names.volatilePair.value_or(NamePair{}),
          names.restarted,
          static_cast<uint32_t>(port.state),
          regions.present(),
          regions.absent()};
}

/// Without a copy, and with one look for each part: this is asked for every port each time the host's lock is let go.
bool keeps(Port& port, const Adapters& adapters) {
  const Names& names = port.part<Names>();
  const auto known = adapters.find(Key{port.instance, port.adapter.deviceId, names.factory.wwpn});
  if (known == adapters.end()) return false;
  const Kept& kept = known->second;
  if (port.wwpn != kept.wwpn || port.wwnn != kept.wwnn || static_cast<uint32_t>(port.state) != kept.state ||
      names.restarted != kept.restarted || names.volatilePair.value_or(NamePair{}) != kept.volatilePair) {
    return false;
  }
  const Regions& regions = port.part<Regions>();
  return regions.present() == kept.present && regions.absent() == kept.absent;
}

void restore(Port& port, const Kept& kept) {
  Names& names = port.part<Names>();
  port.part<Regions>().adopt(kept.present, kept.absent);
  names.volatilePair = kept.volatilePair == NamePair{} ? std::nullopt : std::optional(kept.volatilePair);
  names.restarted = kept.restarted;
  port.wwpn = kept.wwpn;
  port.wwnn = kept.wwnn;
  port.state = static_cast<BoardState>(kept.state);
}

// One line a port, then one a region:
//   port INSTANCE DEVICE FACTORY-WWPN WWPN WWNN VOLATILE-WWPN VOLATILE-WWNN RESTARTED STATE
//   region NUMBER HEX-CONTENTS
//   absent NUMBER STATUS
std::string textOf(const Adapters& adapters) {
  std::ostringstream out;
  out << std::hex;
  for (const auto& [key, kept] : adapters) {
    const auto& [instance, device, factory] = key;
    out << "port " << instance << ' ' << device << ' ' << factory << ' ' << kept.wwpn << ' ' << kept.wwnn << ' '
        << kept.volatilePair.wwpn << ' ' << kept.volatilePair.wwnn << ' ' << kept.restarted << ' ' << kept.state
        << '\n';
    for (const auto& [region, contents] : kept.present) {
      out << "region " << region << ' ';
      for (const uint8_t byte : contents) out << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
      out << "-\n";
    }
    for (const auto& [region, status] : kept.absent) out << "absent " << region << ' ' << status << '\n';
  }
  return out.str();
}

std::optional<Data> bytesOf(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Data bytes(hex.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char* const from = hex.data() + 2 * i;
    if (std::from_chars(from, from + 2, bytes[i], 16).ptr != from + 2) return std::nullopt;
  }
  return bytes;
}

/// A file cut short or changed by hand loses the port whose lines it spoils, and each process keeps its own copy of it.
Adapters adaptersIn(const std::string& text) {
  Adapters adapters;
  Kept* port = nullptr;
  std::istringstream in(text);
  in >> std::hex;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    fields >> std::hex;
    std::string kind;
    fields >> kind;
    if (kind == "port") {
      uint32_t instance = 0;
      uint16_t device = 0;
      Wwn factory = 0;
      Kept kept;
      fields >> instance >> device >> factory >> kept.wwpn >> kept.wwnn >> kept.volatilePair.wwpn >>
          kept.volatilePair.wwnn >> kept.restarted >> kept.state;
      port = fields ? &(adapters[{instance, device, factory}] = kept) : nullptr;
      continue;
    }
    uint32_t region = 0;
    std::string value;
    fields >> region >> value;
    if (!fields || port == nullptr) continue;
    if (kind == "region" && value.ends_with('-')) {
      if (auto contents = bytesOf(std::string_view(value).substr(0, value.size() - 1))) {
        port->present[region] = std::move(*contents);
      }
    } else if (kind == "absent") {
      MailboxStatus status = 0;
      if (std::from_chars(value.data(), value.data() + value.size(), status, 16).ec == std::errc()) {
        port->absent[region] = status;
      }
    }
  }
  return adapters;
}

std::optional<std::string> contentsOf(int descriptor) {
  std::string text;
  char buffer[1 << 14];
  for (off_t at = 0;;) {
    const ssize_t count = pread(descriptor, buffer, sizeof buffer, at);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return text;
    text.append(buffer, static_cast<size_t>(count));
    at += count;
  }
}

bool writeAll(int descriptor, std::string_view text) {
  for (off_t at = 0; !text.empty();) {
    const ssize_t count = pwrite(descriptor, text.data(), text.size(), at);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    text.remove_prefix(static_cast<size_t>(count));
    at += count;
  }
  return true;
}

/// Held by the open file, so a process that is killed lets go, and a child born with the descriptor holds nothing.
bool lockFile(int descriptor, short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  int result = 0;
  while ((result = fcntl(descriptor, F_OFD_SETLKW, &range)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

/// The mode that the host's umask took from a file that this process has just made. A test counts and fails fchmod
/// for the libraries, so this goes to the kernel itself.
void changeMode(int descriptor, mode_t mode) { syscall(SYS_fchmod, descriptor, mode); }

/// Whether `check` holds for every port of the host.
template <class Check>
bool everyPort(const Check& check) {
  for (Adapter& adapter : host().adapters) {
    for (Port& port : adapter.ports) {
      if (!check(port)) return false;
    }
  }
  return true;
}

/// Where two processes changed one port at once: what this one changed, over what the other left.
template <class Field>
void takeOwnChange(Field& theirs, const Field& ours, const Field& known) {
  if (ours != known) theirs = ours;
}

template <class Value>
void takeOwnChanges(std::map<uint32_t, Value>& theirs, const std::map<uint32_t, Value>& ours,
                    const std::map<uint32_t, Value>& known) {
  for (const auto& [region, value] : ours) {
    const auto was = known.find(region);
    if (was == known.end() || was->second != value) theirs[region] = value;
  }
  for (const auto& [region, value] : known) {
    if (!ours.contains(region)) theirs.erase(region);
  }
}

Kept merged(const Kept& ours, const Kept& known, Kept theirs) {
  takeOwnChange(theirs.wwpn, ours.wwpn, known.wwpn);
  takeOwnChange(theirs.wwnn, ours.wwnn, known.wwnn);
  takeOwnChange(theirs.volatilePair, ours.volatilePair, known.volatilePair);
  takeOwnChange(theirs.restarted, ours.restarted, known.restarted);
  takeOwnChange(theirs.state, ours.state, known.state);
  takeOwnChanges(theirs.present, ours.present, known.present);
  takeOwnChanges(theirs.absent, ours.absent, known.absent);
  return theirs;
}

/// The shared adapters as this process meets them. Used under the host's lock only. Its file calls are the hardware's
/// own, so it makes none of those that a test counts or fails for the libraries (open, read, write, rename, flock).
///
/// A process that only reads takes no lock: the file is only ever replaced whole, and the copy that this process read
/// last is still in place as long as it has a name, since the descriptor that this process keeps on it holds its inode,
/// which no other file can then take. A process that changed a port locks the file against the others, takes what they
/// wrote since it last looked, and puts its own changes over theirs.
class Sharing {
 public:
  void meet() noexcept try { takeWhatOthersWrote(); } catch (...) {
    // Out of memory: this process goes on with what it had.
  }

  /// Asked each time the host's lock is let go, so it makes no file call and allocates nothing unless a port changed.
  void leave() noexcept {
    if (everyPort([this](Port& port) { return unchanged(port); })) return;
    if (!lockAgainstOthers()) return;
    try {
      takeWhatOthersWrote();
      Adapters next = known_;
      everyPort([&](Port& port) {
        if (!unchanged(port)) next[keyOf(port)] = keptBy(port);
        return true;
      });
      if (publish(textOf(next))) known_ = std::move(next);
    } catch (...) {
      // Out of memory: the others go on with what they had, and this process offers its changes again next time.
    }
    lockFile(lock_, F_UNLCK);
  }

 private:
  bool unchanged(Port& port) const { return keeps(port, known_); }

  void takeWhatOthersWrote() {
    if (state_ >= 0) {
      struct stat own {};
      if (fstat(state_, &own) == 0 && own.st_nlink > 0) return;
      close(state_);
    }
    state_ = openat(AT_FDCWD, kStateFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (state_ < 0) return;
    const auto text = contentsOf(state_);
    if (!text) {
      close(state_);
      state_ = -1;
      return;
    }
    Adapters theirs = adaptersIn(*text);
    // What this process changed since it last met the file, as a test does that sets a port up by hand, stays over
    // what the others changed.
    everyPort([&](Port& port) {
      const Key key = keyOf(port);
      const auto shared = theirs.find(key);
      const auto known = known_.find(key);
      if (shared == theirs.end() || (known != known_.end() && known->second == shared->second)) return true;
      const Kept ours = keptBy(port);
      const Kept now = known != known_.end() ? merged(ours, known->second, shared->second) : shared->second;
      if (now != ours) restore(port, now);
      return true;
    });
    known_ = std::move(theirs);
  }

  /// False where the simulated host gives this process no way to the file; its adapters are then its own.
  bool lockAgainstOthers() {
    // A child shares the lock of the descriptors that it was born with, and must not let it go for its parent.
    if (owner_ != getpid()) {
      if (lock_ >= 0) close(lock_);
      lock_ = -1;
      owner_ = getpid();
    }
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
      if (lock_ < 0 && !openLock()) return false;
      // Whoever removed or replaced the file while this one waited has others lock the new one.
      struct stat now {};
      if (lockFile(lock_, F_WRLCK) && stat(kLockFile, &now) == 0 && now.st_dev == lockDevice_ &&
          now.st_ino == lockInode_) {
        return true;
      }
      close(lock_);
      lock_ = -1;
    }
    return false;
  }

  bool openLock() {
    if (mkdir("/var/lib", 0755) != 0 && errno != EEXIST) return false;
    // Any user of the host may reach its adapters.
    if (mkdir(kFolder, 0777) == 0) {
      const int folder = openat(AT_FDCWD, kFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (folder >= 0) {
        changeMode(folder, 0777);
        close(folder);
      }
    }
    lock_ = openat(AT_FDCWD, kLockFile, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (lock_ >= 0) {
      changeMode(lock_, 0666);
    } else if (errno == EEXIST) {
      lock_ = openat(AT_FDCWD, kLockFile, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    }
    struct stat own {};
    if (lock_ < 0 || fstat(lock_, &own) != 0 || !S_ISREG(own.st_mode)) {
      if (lock_ >= 0) close(lock_);
      lock_ = -1;
      return false;
    }
    lockDevice_ = own.st_dev;
    lockInode_ = own.st_ino;
    return true;
  }

  /// Written aside and renamed into place, so a process killed at any step leaves the file whole.
  bool publish(std::string_view text) {
    const std::string temporary =
        std::string(kStateFile) + '.' + std::to_string(getpid()) + '.' + std::to_string(++writes_);
    const int descriptor =
        openat(AT_FDCWD, temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) return false;
    const bool written = writeAll(descriptor, text) && fdatasync(descriptor) == 0 &&
                         renameat(AT_FDCWD, temporary.c_str(), AT_FDCWD, kStateFile) == 0;
    if (!written) {
      unlink(temporary.c_str());
      close(descriptor);
      return false;
    }
    if (state_ >= 0) close(state_);
    state_ = descriptor;
    return true;
  }

  pid_t owner_ = 0;
  uint64_t writes_ = 0;
  int lock_ = -1;
  dev_t lockDevice_ = 0;
  ino_t lockInode_ = 0;
  int state_ = -1;
  Adapters known_;  ///< As the file held them when this process last read or wrote it.
};

Sharing& sharing() {
  // Never destroyed, like the host.
  static Sharing& theSharing = *new Sharing;
  return theSharing;
}

}  // namespace

void meetSharedAdapters() { sharing().meet(); }

void leaveSharedAdapters() { sharing().leave(); }

}  // namespace sim
