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
#include <utility>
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
// Of so many flocks held at once the table keeps what this process found; the waits for more keep theirs themselves.
constexpr size_t kMostHolds = 16;

/// What this process has found of a flock held, by all its waits for it, one after another or at once: since when,
/// how long they have paused for it, and how old the hold was at its last look. A caller that gives up at once and
/// tries again, as a WWN change does while it lets go of its port between tries, so looks as one that waits does.
struct Hold {
  dev_t device = 0;
  ino_t inode = 0;
  SteadyTime since;
  SteadyTime lastFound;
  /// How old the pauses of its waits make the hold: one that began at the age A and lasted P makes it A + P at least,
  /// so pauses of waits at once count once, and those of waits one after another add up.
  SteadyClock::duration paused{};
  std::optional<SteadyClock::duration> lookedAt;
  pid_t keeper = 0;  ///< The keeper that the last look found, writer or not, looked at first by the next.

  /// By the clock, or by the pauses asked where they last longer than asked.
  SteadyClock::duration age(SteadyTime now) const { return std::max(now - since, paused); }
};

/// The hold of a wait that found every row of the table taken by a hold that waits found lately, kept by the wait
/// itself for as long as it lasts: among those kept, the other waits for it at once find it. No number of holds at
/// once may take away a wait's look.
struct KeptHold {
  Hold hold;
  bool used = false;
  KeptHold* next = nullptr;
};

/// The holds found, in a table that needs no destructor: a worker may still wait for a file while the process ends
/// and destroys its statics.
struct Holds {
  std::array<Hold, kMostHolds> rows{};
  size_t count = 0;
  KeptHold* kept = nullptr;

  std::span<Hold> found() { return std::span(rows).first(count); }
};

static_assert(std::is_trivially_destructible_v<Holds>);

std::mutex holdsGuard;
// One look at a time in this process. A look reads this process's descriptors too, as another thread may hold a lock
// through one, and takes a table that changes while it is read for one that may hide a writer's: the looks of other
// threads, which open and close entries of /proc all the while, would have it find this process a writer every time.
std::mutex looksGuard;
Holds holdsFound;

bool isOf(const Hold& hold, const struct stat& held) { return hold.device == held.st_dev && hold.inode == held.st_ino; }

bool isOf(const Hold& hold, const Hold& other) { return hold.device == other.device && hold.inode == other.inode; }

Hold* holdOf(const struct stat& held) {
  const auto found = holdsFound.found();
  const auto hold = std::ranges::find_if(found, [&held](const Hold& hold) { return isOf(hold, held); });
  if (hold != found.end()) return &*hold;
  for (KeptHold* kept = holdsFound.kept; kept != nullptr; kept = kept->next) {
    if (kept->used && isOf(kept->hold, held)) return &kept->hold;
  }
  return nullptr;
}

/// Whether no wait has found the hold for so long that the next to find it takes it for a hold of its own.
bool ended(const Hold& hold, SteadyTime now) { return now - hold.lastFound > kSameHold; }

/// A place in the table for a hold found anew: a free one, or that of a hold that has ended. None while every row
/// stands for a hold that waits still meet.
Hold* placeForAHold(SteadyTime now) {
  if (holdsFound.count < kMostHolds) return &holdsFound.rows[holdsFound.count++];
  const auto oldest = std::ranges::min_element(holdsFound.found(), {}, &Hold::lastFound);
  return ended(*oldest, now) ? &*oldest : nullptr;
}

/// A wait for the hold of `hold` that keeps none itself.
KeptHold* waitFor(const Hold& hold) {
  for (KeptHold* kept = holdsFound.kept; kept != nullptr; kept = kept->next) {
    if (!kept->used && isOf(kept->hold, hold)) return kept;
  }
  return nullptr;
}

/// A row whose hold a wait takes over, so that the row may take one that no wait meets now.
Hold* rowOfAWaitedHold() {
  for (Hold& row : holdsFound.found()) {
    if (KeptHold* wait = waitFor(row)) {
      wait->hold = row;
      wait->used = true;
      return &row;
    }
  }
  return nullptr;
}

/// While a wait lasts, the place where it keeps its hold itself, where the table has none for it. What it kept goes
/// to the table at its end, where the other waits for the same hold find it, and so does a caller that gives up at
/// once and tries again: rows go to such holds before those that a wait keeps meanwhile.
class OwnHold {
 public:
  explicit OwnHold(const struct stat& held) {
    own_.hold.device = held.st_dev;
    own_.hold.inode = held.st_ino;
    const std::lock_guard guard(holdsGuard);
    own_.next = std::exchange(holdsFound.kept, &own_);
  }
  OwnHold(const OwnHold&) = delete;
  OwnHold& operator=(const OwnHold&) = delete;
  ~OwnHold() {
    const std::lock_guard guard(holdsGuard);
    KeptHold** at = &holdsFound.kept;
    while (*at != &own_) at = &(*at)->next;
    *at = own_.next;
    if (own_.used) leave();
  }

  /// Where a wait that found its hold nowhere keeps it.
  Hold& keep() {
    own_.used = true;
    return own_.hold;
  }

 private:
  void leave() const {
    Hold* place = placeForAHold(steadyNow());
    if (place == nullptr) place = rowOfAWaitedHold();
    if (place != nullptr) *place = own_.hold;
  }

  KeptHold own_;
};

/// What a wait does once it found the flock held.
struct Next {
  bool looks;
  uint32_t pause;
  SteadyClock::duration age;  ///< Of the hold, as the pause begins.
};

Next foundHeld(const struct stat& held, OwnHold& own) {
  const SteadyTime now = steadyNow();
  const std::lock_guard guard(holdsGuard);
  Hold* hold = holdOf(held);
  if (hold == nullptr || ended(*hold, now)) {
    if (hold == nullptr) hold = placeForAHold(now);
    if (hold == nullptr) hold = &own.keep();
    *hold = Hold{.device = held.st_dev, .inode = held.st_ino, .since = now, .lastFound = now};
  }
  hold->lastFound = now;
  const auto age = hold->age(now);
  const bool looks = age >= kFirstLook && (!hold->lookedAt || age - *hold->lookedAt >= kBetweenLooks);
  // Taken here, so that another thread that waits for it does not look too.
  if (looks) hold->lookedAt = age;
  return {looks, age >= kFirstLook ? kRetryPause : kShortPause, age};
}

enum class Turn : uint8_t { Taken, Had, Failed };

/// Waits for this process's turn to look at holders, into `turn`. Another thread's look may last while a crowd's
/// descriptors are read, and this wait's own hold may end meanwhile: the flock of `descriptor` is tried between short
/// pauses. As a look does not, the wait does not give up: a caller that gives up at once gets its look all the same.
Turn awaitTurn(std::unique_lock<std::mutex>& turn, int descriptor) {
  while (!turn.try_lock()) {
    if (lockWholeFile(descriptor, Wait::NotAtAll)) return Turn::Had;
    if (errno != EWOULDBLOCK) return Turn::Failed;
    cvn_usleep(kShortPause);
  }
  return Turn::Taken;
}

void paused(const struct stat& held, const Next& next) {
  const std::lock_guard guard(holdsGuard);
  Hold* hold = holdOf(held);
  if (hold != nullptr) hold->paused = std::max(hold->paused, next.age + std::chrono::microseconds(next.pause));
}

/// The hold ended for this process: it has the flock, or took it away from its name.
void forget(const struct stat& held) {
  const std::lock_guard guard(holdsGuard);
  const auto found = holdsFound.found();
  const auto row = std::ranges::find_if(found, [&held](const Hold& hold) { return isOf(hold, held); });
  if (row != found.end()) *row = holdsFound.rows[--holdsFound.count];
  for (KeptHold* kept = holdsFound.kept; kept != nullptr; kept = kept->next) {
    if (isOf(kept->hold, held)) kept->used = false;
  }
}

pid_t keeperFoundAt(const struct stat& held) {
  const std::lock_guard guard(holdsGuard);
  const Hold* hold = holdOf(held);
  return hold != nullptr ? hold->keeper : 0;
}

void noteKeeper(const struct stat& held, pid_t keeper) {
  const std::lock_guard guard(holdsGuard);
  if (Hold* hold = holdOf(held)) hold->keeper = keeper;
}

}  // namespace

namespace {

/// The groups of `user` by the host's passwd and group files: its own and its others. None for a user without a
/// passwd entry.
std::vector<uint64_t> groupsOf(uid_t user) {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  std::vector<gid_t> groups(32);
  for (;;) {
    int count = static_cast<int>(groups.size());
    if (getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<size_t>(count));
      return {groups.begin(), groups.end()};
    }
    // Too few places, and `count` is how many it needs.
    if (static_cast<size_t>(count) <= groups.size()) return {entry.pw_gid};
    groups.resize(static_cast<size_t>(count));
  }
}

}  // namespace

bool memberOf(uid_t user, gid_t group) {
  const std::vector<uint64_t> groups = groupsOf(user);
  return std::ranges::find(groups, group) != groups.end();
}

bool writesFile(uid_t user, const WriteRights* file) {
  if (user == 0 || user == geteuid()) return true;
  if (file == nullptr) return false;
  // The host's files are read only where a group may make a writer of them.
  return file->letsWrite(user, {}) || (file->letsAGroupWrite() && file->letsWrite(user, groupsOf(user)));
}

bool ofAnotherWriter(const struct stat& named, const WriteRights& file) {
  const uid_t maker = named.st_uid;
  return maker != geteuid() && maker != 0 && writesFile(maker, &file);
}

Holders holdersOf(int descriptor, const WriteRights* file) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return Holders::Writer;
  // Asked of every process of the host, and of each of a process's ids: each user is judged by the host's files once.
  std::map<uint64_t, bool> users;
  const Writes writes = [file, &users](const ProcessIds& ids) {
    // A process that shows no user may be anybody's.
    if (ids.users.empty()) return true;
    const auto writesAs = [file, &users, &ids](uint64_t user) {
      const auto [known, added] = users.try_emplace(user, false);
      if (added) known->second = writesFile(static_cast<uid_t>(user), file);
      return known->second || (file != nullptr && file->letsWrite(user, ids.groups));
    };
    return std::ranges::any_of(ids.users, writesAs);
  };
  pid_t keeper = keeperFoundAt(held);
  const Holders holders =
      lookAtHolders(held, writes, keeper, [descriptor] { return lockWholeFile(descriptor, Wait::NotAtAll); });
  noteKeeper(held, keeper);
  return holders;
}

Await awaitHolder(int descriptor, const std::string& name, const std::string& file, const GiveUp& givesUp) {
  struct stat held {};
  if (fstat(descriptor, &held) != 0) return Await::Failed;
  // What the file lets a holder do is looked at as it stands now.
  const auto holdersNow = [descriptor, &file] {
    const auto rights = file.empty() ? std::nullopt : WriteRights::at(file);
    return holdersOf(descriptor, rights ? &*rights : nullptr);
  };
  OwnHold own(held);
  while (!lockWholeFile(descriptor, Wait::NotAtAll)) {
    if (errno != EWOULDBLOCK) return Await::Failed;
    const Next next = foundHeld(held, own);
    Holders holders = Holders::Writer;
    if (next.looks) {
      std::unique_lock turn(looksGuard, std::defer_lock);
      switch (awaitTurn(turn, descriptor)) {
        case Turn::Taken: holders = holdersNow(); break;
        case Turn::Had: holders = Holders::LetGo; break;
        case Turn::Failed: return Await::Failed;
      }
    }
    // Let go during the look, and this caller's now.
    if (holders == Holders::LetGo) break;
    if (holders == Holders::OthersOnly) {
      forget(held);
      return removeLookedAt(name, held) ? Await::Removed : Await::Failed;
    }
    if (givesUp && givesUp()) return Await::GaveUp;
    cvn_usleep(next.pause);
    paused(held, next);
  }
  forget(held);
  return Await::Had;
}

}  // namespace hbarm
