#include "runtime/files/lock_waits.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "runtime/files/file_names.h"
#include "runtime/files/flock_holders.h"
#include "runtime/pause.h"
#include "runtime/steady_clock.h"

namespace hbarm {
namespace {

using namespace std::chrono_literals;

// A writer's change holds its lock for a few milliseconds, and a slow disk's synchronisations for some more: a hold
// that has lasted this long is worth a look at its holders, which reads a file of /proc for each process of the host
// and one for each descriptor of those who may write. A holder who may not write the file holds root up for no longer.
constexpr SteadyClock::duration kFirstLook = 200ms;
// Holders pass their descriptors on, and a file's mode changes what it lets them do: the look is made again, but no
// more often than this, whoever waits and however often they try.
constexpr SteadyClock::duration kBetweenLooks = 1s;
// Until the first look, so that a writer behind another's change takes the lock soon after it is let go.
constexpr uint32_t kShortPause = kMillisecond;
// Once the hold has lasted, as often as a GiveUp is asked.
constexpr uint32_t kRetryPause = 20 * kMillisecond;
// Findings of a flock held that lie further apart than this are of holds of their own.
constexpr SteadyClock::duration kSameHold = 1s;
// Of so many flocks held at once at most this process keeps what it found.
constexpr size_t kMostHolds = 16;

/// What this process has found of a flock held, by all its waits for it, one after another or at once: since when,
/// how long they have paused for it, and how old the hold was at its last look. A caller that gives up at once and
/// tries again, as a WWN change does while it lets go of its port between tries, so looks as one that waits does.
struct Hold {
  dev_t device = 0;
  ino_t inode = 0;
  SteadyTime since;
  SteadyTime lastFound;
  SteadyClock::duration paused{};
  std::optional<SteadyClock::duration> lookedAt;
  pid_t writer = 0;  ///< The writer that the last look found, looked at first by the next.

  /// By the clock, or by the pauses asked where they last longer than asked.
  SteadyClock::duration age(SteadyTime now) const { return std::max(now - since, paused); }
};

/// The holds found, in a table that needs no destructor: a worker may still wait for a file while the process ends
/// and destroys its statics.
struct Holds {
  std::array<Hold, kMostHolds> rows{};
  size_t count = 0;

  std::span<Hold> found() { return std::span(rows).first(count); }
};

static_assert(std::is_trivially_destructible_v<Holds>);

std::mutex holdsGuard;
Holds holdsFound;

bool isOf(const Hold& hold, const struct stat& held) { return hold.device == held.st_dev && hold.inode == held.st_ino; }

Hold* holdOf(const struct stat& held) {
  const auto found = holdsFound.found();
  const auto hold = std::ranges::find_if(found, [&held](const Hold& hold) { return isOf(hold, held); });
  return hold == found.end() ? nullptr : &*hold;
}

/// A place for a hold found anew: a free one, or that of the hold found longest ago.
Hold& placeForAHold() {
  if (holdsFound.count < kMostHolds) return holdsFound.rows[holdsFound.count++];
  return *std::ranges::min_element(holdsFound.found(), {}, &Hold::lastFound);
}

/// What a wait does once it found the flock held.
struct Next {
  bool looks;
  uint32_t pause;
};

Next foundHeld(const struct stat& held) {
  const SteadyTime now = steadyNow();
  const std::lock_guard guard(holdsGuard);
  Hold* hold = holdOf(held);
  if (hold == nullptr || now - hold->lastFound > kSameHold) {
    if (hold == nullptr) hold = &placeForAHold();
    *hold = Hold{.device = held.st_dev, .inode = held.st_ino, .since = now, .lastFound = now};
  }
  hold->lastFound = now;
  const auto age = hold->age(now);
  const bool looks = age >= kFirstLook && (!hold->lookedAt || age - *hold->lookedAt >= kBetweenLooks);
  // Taken here, so that another thread that waits for it does not look too.
  if (looks) hold->lookedAt = age;
  return {looks, age >= kFirstLook ? kRetryPause : kShortPause};
}

void paused(const struct stat& held, uint32_t pause) {
  const std::lock_guard guard(holdsGuard);
  if (Hold* hold = holdOf(held)) hold->paused += std::chrono::microseconds(pause);
}

/// The hold ended for this process: it has the flock, or took it away from its name.
void forget(const struct stat& held) {
  const std::lock_guard guard(holdsGuard);
  if (Hold* hold = holdOf(held)) *hold = holdsFound.rows[--holdsFound.count];
}

pid_t writerFoundAt(const struct stat& held) {
  const std::lock_guard guard(holdsGuard);
  const Hold* hold = holdOf(held);
  return hold != nullptr ? hold->writer : 0;
}

void noteWriter(const struct stat& held, pid_t writer) {
  const std::lock_guard guard(holdsGuard);
  if (Hold* hold = holdOf(held)) hold->writer = writer;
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

Holders holdersOf(int descriptor, const struct stat* file) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return Holders::Writer;
  // Asked of every process of the host, and of each of a process's ids: each user is judged once.
  std::map<uint64_t, bool> users;
  const Writes writes = [file, &users](const ProcessIds& ids) {
    const auto writesAs = [file, &users](uint64_t user) {
      const auto [known, added] = users.try_emplace(user, false);
      if (added) known->second = writesFile(static_cast<uid_t>(user), file);
      return known->second;
    };
    if (std::ranges::any_of(ids.users, writesAs)) return true;
    return file != nullptr && (file->st_mode & S_IWGRP) != 0 &&
           std::ranges::find(ids.groups, file->st_gid) != ids.groups.end();
  };
  pid_t writer = writerFoundAt(held);
  const Holders holders =
      lookAtHolders(held, writes, writer, [descriptor] { return lockWholeFile(descriptor, Wait::NotAtAll); });
  noteWriter(held, writer);
  return holders;
}

Await awaitHolder(int descriptor, const std::string& name, const std::string& file, const GiveUp& givesUp) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return Await::Failed;
  // What the file lets a holder do is looked at as it stands now.
  const auto byAWriter = [descriptor, &file] {
    struct stat status {};
    const bool there = !file.empty() && stat(file.c_str(), &status) == 0;
    return holdersOf(descriptor, there ? &status : nullptr);
  };
  while (!lockWholeFile(descriptor, Wait::NotAtAll)) {
    if (errno != EWOULDBLOCK) return Await::Failed;
    const Next next = foundHeld(held);
    const Holders holders = next.looks ? byAWriter() : Holders::Writer;
    // Let go during the look, and this caller's now.
    if (holders == Holders::LetGo) break;
    if (holders == Holders::OthersOnly) {
      forget(held);
      return removeLookedAt(name, held) ? Await::Removed : Await::Failed;
    }
    if (givesUp && givesUp()) return Await::GaveUp;
    cvn_usleep(next.pause);
    paused(held, next.pause);
  }
  forget(held);
  return Await::Had;
}

}  // namespace hbarm
