#include "runtime/work_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <tuple>

#include "base/unwaiting_open.h"
#include "runtime/file_attributes.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// A rename is only on the disk once the folder that holds the name is.
bool folderSynchronised(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path();
  const Descriptor descriptor(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return descriptor && synchronised(descriptor.get());
}

// Often enough that a writer that holds the lock for the few milliseconds of a change holds up no other for long.
constexpr uint32_t kRetryPause = 20 * kMillisecond;

/// Waits for a flock of `descriptor`, as lockOf does, and lets it go again at once.
void awaitHolder(int descriptor, const GiveUp& givesUp) {
  const Wait wait = givesUp ? Wait::NotAtAll : Wait::UntilFree;
  while (!lockWholeFile(descriptor, wait)) {
    if (errno != EWOULDBLOCK || givesUp()) return;
    cvn_usleep(kRetryPause);
  }
  std::ignore = unlockWholeFile(descriptor);
}

/// Whether only a writer of ours can hold what stands at a name: a plain file of the writer's user or root's, with no
/// second name, that nobody else may open. With an ACL the group's bits are its mask, so none means that the users
/// and groups that it names may not open it either.
bool onlyOursMayHold(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_uid == geteuid() || status.st_uid == 0) &&
         (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 && status.st_nlink == 1;
}

enum class Way : uint8_t { Made, Waited, Failed };

/// Makes way at a work name or its claim: removes what stands there, unless a writer of ours holds it, and then
/// waits for that writer to let go. Failed with errno.
Way makeWay(const std::string& name, const GiveUp& givesUp) {
  struct stat named {};
  if (lstat(name.c_str(), &named) != 0) return errno == ENOENT ? Way::Made : Way::Failed;
  if (!onlyOursMayHold(named)) return unlink(name.c_str()) == 0 || errno == ENOENT ? Way::Made : Way::Failed;
  const Descriptor found(open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!found) return errno == ENOENT ? Way::Made : Way::Failed;
  // Another file since: the caller looks again.
  if (fstat(found.get(), &opened) != 0 || !sameFile(opened, named)) return Way::Made;
  if (!lockWholeFile(found.get(), Wait::NotAtAll)) {
    if (errno != EWOULDBLOCK) return Way::Failed;
    awaitHolder(found.get(), givesUp);
    return Way::Waited;
  }
  // Held until it is gone: its maker takes its flock only after it made it, and then finds that it has no name.
  if (stillNamed(found.get(), name) && unlink(name.c_str()) != 0 && errno != ENOENT) return Way::Failed;
  return Way::Made;
}

/// The claim of `work`. Raced once another writer's claim was waited for.
std::variant<WorkClaim, Replaced> claimWork(const std::string& work, const GiveUp& givesUp) {
  const std::string name = work + ".claim";
  constexpr int kTries = 3;  // Claims that other writers make or remove meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor made(open(name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly));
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
    const Way way = makeWay(name, givesUp);
    if (way == Way::Waited) return Replaced::Raced;
    if (way == Way::Failed) return Replaced::No;
  }
  return Replaced::Raced;
}

}  // namespace

bool TakenLock::fitTo(const struct stat& file, mode_t mode) const {
  struct stat lock {};
  if (fstat(descriptor_.get(), &lock) != 0) return false;
  mode_t allowed = kOwnerOnly;
  if (lock.st_gid == file.st_gid && (file.st_mode & S_IWGRP) != 0) allowed |= S_IRGRP | S_IWGRP;
  if ((file.st_mode & S_IWOTH) != 0) allowed |= S_IROTH | S_IWOTH;
  const mode_t permissions = lock.st_mode & ALLPERMS;
  const mode_t wanted = (made_ ? mode : permissions) & allowed;
  return wanted == permissions || fchmod(descriptor_.get(), wanted) == 0;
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
  Descriptor lock = openLockFile(name, mode, &made);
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

std::optional<Model> modelAt(const std::string& path, Descriptor& opened) {
  Model model;
  opened = openRegularFile(path.c_str());
  if (!opened) return errno == ENOENT ? std::optional(Model{}) : std::nullopt;
  if (fstat(opened.get(), &model.status) != 0) return std::nullopt;
  model.descriptor = opened.get();
  return model;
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
  auto claim = claimWork(path + ".%", givesUp);
  if (const auto* failure = std::get_if<Replaced>(&claim)) return *failure;
  WorkFile file(path, std::move(std::get<WorkClaim>(claim)));
  const Way way = makeWay(file.work_, givesUp);
  if (way != Way::Made) return way == Way::Waited ? Replaced::Raced : failed();
  const bool fresh = model.descriptor < 0;
  Descriptor made(
      open(file.work_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fresh ? DEFFILEMODE : kOwnerOnly));
  // An older release's writer, which made one meanwhile.
  if (!made) return errno == EEXIST ? Replaced::Raced : failed();
  if (fstat(made.get(), &file.made_) != 0) return failed();
  // The flock belongs to the open file, which a second descriptor keeps open once the first is closed.
  file.held_.reset(fcntl(made.get(), F_DUPFD_CLOEXEC, 0));
  if (!file.held_) return failed();
  if (!lockWholeFile(made.get(), Wait::NotAtAll)) return errno == EWOULDBLOCK ? Replaced::Raced : failed();
  if (!fresh && fchown(made.get(), model.status.st_uid, model.status.st_gid) != 0) return failed();
  bool stored = writeAll(made.get(), contents);
  if (stored && !fresh) {
    const auto mode = copyAttributes(model.descriptor, made.get(), model.status.st_mode & ALLPERMS);
    stored = mode && fchmod(made.get(), *mode) == 0;
  }
  stored = stored && synchronised(made.get());
  if (close(made.release()) != 0 || !stored) return failed();
  return file;
}

}  // namespace hbarm
