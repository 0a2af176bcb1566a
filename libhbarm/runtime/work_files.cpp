#include "runtime/work_files.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <tuple>
#include <vector>

#include "base/unwaiting_open.h"
#include "runtime/file_attributes.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

/// A rename is only on the disk once the folder that holds the name is.
bool folderSynchronised(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path();
  const Descriptor descriptor(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return descriptor && synchronised(descriptor.get());
}

// Often enough that a writer that holds the lock for the few milliseconds of a change holds up no other for long.
constexpr uint32_t kRetryPause = 20 * kMillisecond;

enum class Way : uint8_t { Made, Waited, Busy, Theirs, Failed };

/// Waits for a flock of `descriptor`, as lockOf does, and lets it go again at once: Waited once it was had, Busy
/// where the wait gave up, Failed with errno.
Way awaitHolder(int descriptor, const GiveUp& givesUp) {
  const Wait wait = givesUp ? Wait::NotAtAll : Wait::UntilFree;
  while (!lockWholeFile(descriptor, wait)) {
    if (errno != EWOULDBLOCK) return Way::Failed;
    if (givesUp()) return Way::Busy;
    cvn_usleep(kRetryPause);
  }
  std::ignore = unlockWholeFile(descriptor);
  return Way::Waited;
}

/// Whether only a writer of ours can hold what stands at a name: a plain file of the writer's user or root's, with no
/// second name, that nobody else may open. With an ACL the group's bits are its mask, so none means that the users
/// and groups that it names may not open it either.
bool onlyOursMayHold(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_uid == geteuid() || status.st_uid == 0) &&
         (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 && status.st_nlink == 1;
}

/// Whether `user` is a member of `group`, as its primary group or one of its others.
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

/// Whether another user than the writer's and root's made what stands at a name beside `file`, and may write the file:
/// as its owner, who may give itself the right, or by the mode's part of its group or of everybody.
bool ofAnotherWriter(const struct stat& named, const struct stat& file) {
  const uid_t maker = named.st_uid;
  if (maker == geteuid() || maker == 0) return false;
  if (maker == file.st_uid || (file.st_mode & S_IWOTH) != 0) return true;
  return (file.st_mode & S_IWGRP) != 0 && memberOf(maker, file.st_gid);
}

enum class Name : uint8_t { Claim, WorkFile };

/// Makes way at a work name or its claim beside `file`: removes what stands there, but waits for a writer of ours that
/// holds it, and gives way to one of another user who may write the file, which the change does not outlast. Failed
/// with errno.
Way makeWay(const std::string& name, Name what, const struct stat& file, const GiveUp& givesUp) {
  struct stat named {};
  if (lstat(name.c_str(), &named) != 0) return errno == ENOENT ? Way::Made : Way::Failed;
  // Theirs is their writer's while it is held, and a claim is held but for the moment between its making and its
  // flock; their work file that nobody holds is what a killed writer left, theirs or ours after it took their owner.
  const bool theirs = ofAnotherWriter(named, file);
  const bool plain = S_ISREG(named.st_mode) && named.st_nlink == 1;
  if (theirs && (what == Name::Claim || !plain)) return Way::Theirs;
  if (!theirs && !onlyOursMayHold(named)) return unlink(name.c_str()) == 0 || errno == ENOENT ? Way::Made : Way::Failed;
  const Descriptor found = openRegularFile(name.c_str(), O_RDONLY | O_NOFOLLOW);
  struct stat opened {};
  // Another file since, which the caller looks at again: gone, or something else, unopened.
  if (!found) return errno == ENOENT || errno == EINVAL ? Way::Made : Way::Failed;
  if (fstat(found.get(), &opened) != 0 || !sameFile(opened, named)) return Way::Made;
  if (!lockWholeFile(found.get(), Wait::NotAtAll)) {
    if (errno != EWOULDBLOCK) return Way::Failed;
    return theirs ? Way::Theirs : awaitHolder(found.get(), givesUp);
  }
  // Held until it is gone: its maker takes its flock only after it made it, and then finds that it has no name.
  if (stillNamed(found.get(), name) && unlink(name.c_str()) != 0 && errno != ENOENT) return Way::Failed;
  return Way::Made;
}

/// How a way that was not made ends a putting in place.
Replaced endOf(Way way) {
  switch (way) {
    case Way::Waited: return Replaced::Raced;
    case Way::Busy: return Replaced::Busy;
    default: return Replaced::No;
  }
}

/// The claim of `work`, beside `file`. Raced once another writer's claim was waited for.
std::variant<WorkClaim, Replaced> claimWork(const std::string& work, const struct stat& file, const GiveUp& givesUp) {
  const std::string name = work + ".claim";
  constexpr int kTries = 3;  // Claims that other writers make or remove meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor made = makeNewFile(name, O_RDONLY, kOwnerOnly);
    if (made) {
      // Another writer that looked in before this flock took it for one left behind, and removes it.
      if (!lockWholeFile(made.get(), Wait::NotAtAll)) {
        if (errno != EWOULDBLOCK) return Replaced::No;
        continue;
      }
      if (stillNamed(made.get(), name)) return WorkClaim(std::move(made), name);
      continue;
    }
    if (errno != EEXIST) return Replaced::No;
    const Way way = makeWay(name, Name::Claim, file, givesUp);
    if (way != Way::Made) return endOf(way);
  }
  return Replaced::Raced;
}

}  // namespace

TakenLock::End TakenLock::fitTo(const struct stat& file, mode_t mode) const {
  struct stat lock {};
  if (fstat(descriptor_.get(), &lock) != 0) return End::Failed;
  const mode_t allowed = lockModeFor(file, lock.st_gid, mode);
  if (!made_) {
    if (lockFits(descriptor_.get(), lock, allowed)) return End::Held;
    // Held here, so nobody who opened it meanwhile holds it, but they may once it is let go.
    return !stillHeld() || unlink(name_.c_str()) == 0 || errno == ENOENT ? End::Removed : End::Failed;
  }
  return (lock.st_mode & ALLPERMS) == allowed || fchmod(descriptor_.get(), allowed) == 0 ? End::Held : End::Failed;
}

/// A lock on the shared file itself would not hold: the rename puts a new file in its place, and whoever waited on the
/// old one would then hold a lock that the next writer, who opens the new one, never meets. The same befalls a lock
/// that a clean-up removes, so a lock counts as taken only while its name still leads to it. flock and not fcntl,
/// since its lock belongs to the open file: threads of one process, each opening the lock file for itself, exclude
/// each other as processes do, and closing some other descriptor of the file does not drop it. A signal does not end
/// the wait: a writer that gave up would report a failed change for no reason but the signal. A writer that may give
/// up polls, since flock has no time limit of its own.
TakenLock lockOf(const std::string& path, mode_t mode, const GiveUp& givesUp) {
  using enum TakenLock::End;
  std::string name = path + ".lock";
  bool made = false;
  // Who may open the lock is judged before it is waited for; a file that is not there yet leaves the owner alone.
  struct stat file {};
  if (stat(path.c_str(), &file) != 0) file = {};
  Descriptor lock = openLockFile(name, mode, &made, &file);
  if (!lock) return {Failed};
  const Wait wait = givesUp ? Wait::NotAtAll : Wait::UntilFree;
  while (!lockWholeFile(lock.get(), wait)) {
    if (errno != EWOULDBLOCK) return {Failed};
    if (givesUp()) return {Busy};
    cvn_usleep(kRetryPause);
  }
  if (!stillNamed(lock.get(), name)) return {Removed};
  return {Held, std::move(lock), std::move(name), made};
}

std::optional<Model> modelAt(const std::string& path, const Model& kept, Descriptor& opened) {
  const Descriptor found = findFile(AT_FDCWD, path.c_str(), O_NOFOLLOW);
  if (!found) return errno == ENOENT ? std::optional(kept) : std::nullopt;
  struct stat named {};
  if (fstat(found.get(), &named) != 0) return std::nullopt;
  const bool ours = named.st_uid == 0 || named.st_uid == geteuid();
  if (S_ISREG(named.st_mode) && named.st_nlink == 1 && (ours || ofAnotherWriter(named, kept.status))) {
    opened = reopen(found, named, AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW);
    Model model{.descriptor = opened.get()};
    if (!opened || fstat(opened.get(), &model.status) != 0) return std::nullopt;
    return model;
  }
  // A link is a name of its own, and the rename takes its place, as it takes that of what another user put there.
  if (S_ISREG(named.st_mode) || S_ISLNK(named.st_mode) || (!ours && !S_ISDIR(named.st_mode))) return kept;
  return std::nullopt;
}

WorkClaim::~WorkClaim() {
  if (descriptor_ && stillNamed(descriptor_.get(), name_)) unlink(name_.c_str());
}

WorkFile::~WorkFile() {
  struct stat named {};
  if (held_ && !renamed_ && lstat(work_.c_str(), &named) == 0 && sameFile(made_, named)) unlink(work_.c_str());
}

Replaced WorkFile::renameOver(const TakenLock* lock) {
  struct stat named {};
  const bool ours = lstat(work_.c_str(), &named) == 0 && sameFile(made_, named);
  if (!ours || (lock != nullptr && !lock->stillHeld())) return Replaced::Raced;
  if (std::rename(work_.c_str(), path_.c_str()) != 0) {
    return lock != nullptr && !lock->stillHeld() ? Replaced::Raced : Replaced::No;
  }
  renamed_ = true;
  return folderSynchronised(path_) ? Replaced::Yes : Replaced::NotOnDisk;
}

std::variant<WorkFile, Replaced> writeWorkFile(const std::string& path, std::string_view contents, const Model& model,
                                               const TakenLock* lock, const GiveUp& givesUp) {
  // A failure once the lock went is the pass's race, which the next pass takes up.
  const auto failed = [lock] { return lock != nullptr && !lock->stillHeld() ? Replaced::Raced : Replaced::No; };
  auto claim = claimWork(path + ".%", model.status, givesUp);
  if (const auto* failure = std::get_if<Replaced>(&claim)) return *failure;
  WorkFile file(path, std::move(std::get<WorkClaim>(claim)));
  const Way way = makeWay(file.work_, Name::WorkFile, model.status, givesUp);
  if (way == Way::Failed) return failed();
  if (way != Way::Made) return endOf(way);
  Descriptor made = makeNewFile(file.work_, O_WRONLY, kOwnerOnly);
  // An older release's writer, which made one meanwhile.
  if (!made) return errno == EEXIST ? Replaced::Raced : failed();
  if (fstat(made.get(), &file.made_) != 0) return failed();
  // The flock belongs to the open file, which a second descriptor keeps open once the first is closed.
  file.held_.reset(fcntl(made.get(), F_DUPFD_CLOEXEC, 0));
  if (!file.held_) return failed();
  if (!lockWholeFile(made.get(), Wait::NotAtAll)) return errno == EWOULDBLOCK ? Replaced::Raced : failed();
  if (fchown(made.get(), model.status.st_uid, model.status.st_gid) != 0) return failed();
  bool stored = writeAll(made.get(), contents);
  if (stored) {
    const auto mode = copyAttributes(model.descriptor, made.get(), model.status.st_mode & ALLPERMS);
    stored = mode && fchmod(made.get(), *mode) == 0;
  }
  stored = stored && synchronised(made.get());
  if (close(made.release()) != 0 || !stored) return failed();
  return file;
}

}  // namespace hbarm
