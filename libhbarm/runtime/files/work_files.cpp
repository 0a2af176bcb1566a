#include "runtime/files/work_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <tuple>
#include <type_traits>

#include "base/unwaiting_open.h"
#include "runtime/files/file_attributes.h"
#include "runtime/files/lock_waits.h"
#include "runtime/files/new_files.h"
#include "runtime/files/whole_files.h"
#include "runtime/steady_clock.h"

namespace hbarm {
namespace {

/// A rename is only on the disk once the folder that holds the name is.
bool folderSynchronised(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path();
  const Descriptor descriptor(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return descriptor && synchronised(descriptor.get());
}

enum class Way : uint8_t { Made, Waited, Busy, Theirs, Failed };

/// Makes way at a work name or its claim beside `file`, whom `rights` let write: removes what stands there, but waits
/// for a writer who may write the file and holds it, and gives way to another user who may write the file and holds
/// theirs, which the change does not outlast. Failed with errno.
Way makeWay(const std::string& name, const std::string& file, const WriteRights& rights, const GiveUp& givesUp) {
  struct stat named {};
  if (lstat(name.c_str(), &named) != 0) return errno == ENOENT ? Way::Made : Way::Failed;
  const bool theirs = ofAnotherWriter(named, rights);
  // Only a plain file can be a writer's at work, one put back included; anything else another user put there, and
  // theirs can't be unlinked in a folder of theirs, or keeps a name of theirs besides.
  const bool plain = S_ISREG(named.st_mode) && (named.st_nlink == 1 || namedAsideBesides(name, named));
  if (theirs && !plain) return Way::Theirs;
  if (!plain) return removeLookedAt(name, named) ? Way::Made : Way::Failed;
  const Descriptor found = openRegularFile(name.c_str(), O_RDONLY | O_NOFOLLOW);
  struct stat opened {};
  // Another file since, which the caller looks at again: gone, or something else, unopened.
  if (!found) return errno == ENOENT || errno == EINVAL ? Way::Made : Way::Failed;
  if (fstat(found.get(), &opened) != 0 || !sameFile(opened, named)) return Way::Made;
  if (lockWholeFile(found.get(), Wait::NotAtAll)) {
    // What a killed writer left, or a claim between its making and its flock, whose maker then finds it has no name.
    return removeLookedAt(name, opened) ? Way::Made : Way::Failed;
  }
  if (errno != EWOULDBLOCK) return Way::Failed;
  if (theirs) return Way::Theirs;
  switch (awaitHolder(found.get(), name, file, givesUp)) {
    case Await::Had: return Way::Waited;
    case Await::Removed: return Way::Made;
    case Await::GaveUp: return Way::Busy;
    case Await::Failed: return Way::Failed;
  }
  return Way::Failed;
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
std::variant<WorkClaim, Replaced> claimWork(const std::string& work, const std::string& file, const WriteRights& rights,
                                            const GiveUp& givesUp) {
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
    const Way way = makeWay(name, file, rights, givesUp);
    if (way != Way::Made) return endOf(way);
  }
  return Replaced::Raced;
}

/// Whether `user`, another than root and the writer's own, may read the file open at `model`, or may give itself the
/// right: its owner, and one whom the part of the mode that the kernel applies to them lets read it. An access ACL may
/// take from a member of the file's group what its mode shows them, so it leaves only the owner.
bool readsFile(uid_t user, const Model& model) {
  const struct stat& file = model.status;
  if (user == file.st_uid) return true;
  if (hasAccessAcl(model.descriptor)) return false;
  if (memberOf(user, file.st_gid)) return (file.st_mode & S_IRGRP) != 0;
  return (file.st_mode & S_IROTH) != 0;
}

}  // namespace

TakenLock::End TakenLock::fitTo(const struct stat& file, mode_t mode) const {
  struct stat lock {};
  if (fstat(descriptor_.get(), &lock) != 0) return End::Failed;
  const mode_t allowed = lockModeFor(file, lock.st_gid, mode);
  if (!made_) {
    if (lockFits(descriptor_.get(), lock, allowed)) return End::Held;
    // Held here, so nobody who opened it meanwhile holds it, but they may once it is let go.
    return !stillHeld() || removeLookedAt(name_, lock) ? End::Removed : End::Failed;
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
  Descriptor lock = openOwnLockFile(name, mode, &made);
  // A lock that others went on making and removing is one that went before it was had.
  if (!lock) return {errno == EAGAIN ? Removed : Failed};
  switch (awaitHolder(lock.get(), name, path, givesUp)) {
    case Await::Had: break;
    case Await::Removed: return {Removed};
    case Await::GaveUp: return {Busy};
    case Await::Failed: return {Failed};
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
  // Their own backup would give another writer the old text, which a file that they may only write does not.
  const bool theirs =
      ofAnotherWriter(named, WriteRights(kept.descriptor, kept.status)) && readsFile(named.st_uid, kept);
  if (S_ISREG(named.st_mode) && named.st_nlink == 1 && (ours || theirs)) {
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
  struct stat claim {};
  if (descriptor_ && fstat(descriptor_.get(), &claim) == 0) removeLookedAt(name_, claim);
}

WorkFile::~WorkFile() {
  if (!held_ || renamed_) return;
  removeLookedAt(work_, made_);
  struct stat left {};
  // Named still, though not at the work name: another writer that looked there moved it aside and kept it, since
  // another file took the name before it could be put back.
  if (fstat(held_.get(), &left) == 0 && left.st_nlink > 0) removeKeptAside(work_, made_);
}

namespace {

/// When the folder beside each of the files changed last was read for what ended writers left, by the file's path's
/// hash: two paths of one hash only share their second. A table that needs no destructor, since a worker may still
/// change a file while the process ends and destroys its statics.
struct FolderReads {
  struct Read {
    size_t path = 0;
    SteadyTime at;
  };
  std::array<Read, 32> rows{};
  size_t count = 0;

  /// Whether the folder beside `path` is to be read now, which is then noted.
  bool due(const std::string& path, SteadyTime now, SteadyClock::duration between) {
    const size_t hash = std::hash<std::string>{}(path);
    const auto found = std::span(rows).first(count);
    auto read = std::ranges::find(found, hash, &Read::path);
    if (read == found.end()) {
      read = count < rows.size() ? found.end() : std::ranges::min_element(found, {}, &Read::at);
      if (count < rows.size()) ++count;
    } else if (now - read->at < between) {
      return false;
    }
    *read = {hash, now};
    return true;
  }
};
static_assert(std::is_trivially_destructible_v<FolderReads>);

std::mutex folderReadsGuard;
FolderReads folderReads;

}  // namespace

void removeLeftAsidesBeside(const std::string& path) {
  // The whole folder is read, and one that another user may fill with names must not slow every change.
  constexpr auto kBetweenReads = std::chrono::seconds(1);
  {
    const std::lock_guard held(folderReadsGuard);
    if (!folderReads.due(path, steadyNow(), kBetweenReads)) return;
  }
  const std::string work = path + ".%";
  removeLeftAsides({path + ".lock", work + ".claim", work});
}

Replaced WorkFile::renameOver(const TakenLock* lock) {
  struct stat named {};
  const bool ours = lstat(work_.c_str(), &named) == 0 && sameFile(made_, named);
  if (!ours || (lock != nullptr && !lock->stillHeld())) return Replaced::Raced;
  if (std::rename(work_.c_str(), path_.c_str()) != 0) {
    // Gone from its name in between: moved aside by a writer that looked at the name, for a moment or kept there
    // where another took the name meanwhile, or removed.
    return errno == ENOENT || (lock != nullptr && !lock->stillHeld()) ? Replaced::Raced : Replaced::No;
  }
  renamed_ = true;
  return folderSynchronised(path_) ? Replaced::Yes : Replaced::NotOnDisk;
}

std::variant<WorkFile, Replaced> writeWorkFile(const std::string& path, std::string_view contents, const Model& model,
                                               const TakenLock* lock, const GiveUp& givesUp) {
  // A failure once the lock went is the pass's race, which the next pass takes up.
  const auto failed = [lock] { return lock != nullptr && !lock->stillHeld() ? Replaced::Raced : Replaced::No; };
  // Read once: who may write the file decides at both names.
  const WriteRights rights(model.descriptor, model.status);
  auto claim = claimWork(path + ".%", path, rights, givesUp);
  if (const auto* failure = std::get_if<Replaced>(&claim)) return *failure;
  WorkFile file(path, std::move(std::get<WorkClaim>(claim)));
  const Way way = makeWay(file.work_, path, rights, givesUp);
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
