#include "runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <tuple>
#include <variant>

#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/file_attributes.h"
#include "runtime/pause.h"

namespace hbarm {
namespace {

// Some file systems have nothing to synchronise and say so with EINVAL.
bool synchronised(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

/// A rename is only on the disk once the folder that holds the name is.
bool folderSynchronised(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path();
  const Descriptor descriptor(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return descriptor && synchronised(descriptor.get());
}

/// How many passes a change makes behind a clean-up that keeps removing its lock: one that removes it faster than a
/// change is made is not outlasted.
constexpr int kMostPasses = 1000;

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// A lock that a writer took, by which it knows whether it still keeps the others out.
class TakenLock {
 public:
  enum class End : uint8_t { Held, Removed, Busy, Failed };

  TakenLock(End end, Descriptor descriptor = {}, std::string name = {}, bool made = false)
      : end_(end), descriptor_(std::move(descriptor)), name_(std::move(name)), made_(made) {}

  End end() const { return end_; }
  explicit operator bool() const { return end_ == End::Held; }
  /// False once a clean-up has removed the lock: a writer that came since may have made another and taken that.
  bool stillHeld() const { return stillNamed(descriptor_.get(), name_); }

  /// Those who may open a file's lock may stop every writer of it, so the lock's group has it only where that group
  /// is the file's and may write the file, and the others only where they may write it. A lock of this writer's
  /// making gets that mode; one that was there is only ever narrowed to it.
  bool fitTo(const struct stat& file, mode_t mode) const {
    struct stat lock {};
    if (fstat(descriptor_.get(), &lock) != 0) return false;
    mode_t allowed = kOwnerOnly;
    if (lock.st_gid == file.st_gid && (file.st_mode & S_IWGRP) != 0) allowed |= S_IRGRP | S_IWGRP;
    if ((file.st_mode & S_IWOTH) != 0) allowed |= S_IROTH | S_IWOTH;
    const mode_t permissions = lock.st_mode & ALLPERMS;
    const mode_t wanted = (made_ ? mode : permissions) & allowed;
    return wanted == permissions || fchmod(descriptor_.get(), wanted) == 0;
  }

 private:
  End end_;
  Descriptor descriptor_;
  std::string name_;
  bool made_;
};

/// The lock of a shared file is a file of its own beside it, which nothing of ours renames or deletes. A lock on the
/// shared file itself would not hold: the rename puts a new file in its place, and whoever waited on the old one would
/// then hold a lock that the next writer, who opens the new one, never meets. The same befalls a lock that a clean-up
/// removes, so a lock counts as taken only while its name still leads to it; one that went is the pass's race, and the
/// caller's next pass takes the new one. flock and not fcntl, since its lock belongs to the open file: threads of one
/// process, each opening the lock file for itself, exclude each other as processes do, and closing some other
/// descriptor of the file does not drop it. A signal does not end the wait: a writer that gave up would report a
/// failed change for no reason but the signal. A writer that may give up polls, since flock has no time limit of its
/// own. A new lock is made for its owner alone: it gets what the file allows once the file is known.
// Often enough that a writer that holds the lock for the few milliseconds of a change holds up no other for long.
constexpr uint32_t kRetryPause = 20 * kMillisecond;

/// Waits as lockOf does, for a flock of `descriptor`, and lets it go again at once.
void awaitHolder(int descriptor, const GiveUp& givesUp) {
  const Wait wait = givesUp ? Wait::NotAtAll : Wait::UntilFree;
  while (!lockWholeFile(descriptor, wait)) {
    if (errno != EWOULDBLOCK || givesUp()) return;
    cvn_usleep(kRetryPause);
  }
  std::ignore = unlockWholeFile(descriptor);
}

TakenLock lockOf(const std::string& path, mode_t mode, const GiveUp& givesUp = {}) {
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

/// Removes what is at `path`, unless it is a work file that its writer still holds: one that a writer left behind when
/// it was killed holds no flock. False, with EEXIST, where another writer holds it.
bool removeUnlessHeld(const std::string& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) return errno == ENOENT;
  if (S_ISREG(named.st_mode)) {
    const Descriptor found(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (found && fstat(found.get(), &opened) == 0 && sameFile(opened, named)) {
      // Held here until it is gone, so that no other writer takes it for left behind and makes its own meanwhile.
      if (!lockWholeFile(found.get(), Wait::NotAtAll)) {
        if (errno == EWOULDBLOCK) errno = EEXIST;
        return false;
      }
      if (!stillNamed(found.get(), path)) {
        errno = EEXIST;
        return false;
      }
    }
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

/// Waits until no writer holds the work file at `path` (removeUnlessHeld): a pass that met one would otherwise be
/// made again and again while that writer, let in by a removed lock, is still on its way to its rename.
void awaitWorkFile(const std::string& path, const GiveUp& givesUp) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const Descriptor found(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (found) awaitHolder(found.get(), givesUp);
}

/// The work name is one for every writer of a file, and a writer holds a flock on its work file from its making to
/// its rename. A writer that took a lock anew after a clean-up removed the one another holds therefore never removes
/// or renames the other's work file, and only one change at a time is on its way to a rename. What is at the name
/// otherwise, a link above all, is removed first and nothing is written through it. EEXIST where another writer holds
/// the name.
Descriptor freshFile(const std::string& path, mode_t mode) {
  constexpr int kTries = 3;  // Another writer that makes or removes one meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    if (!removeUnlessHeld(path)) return {};
    Descriptor made(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!made && errno == EEXIST) continue;
    if (made && !lockWholeFile(made.get(), Wait::NotAtAll)) {
      // Another writer looking in at that moment takes it for one left behind, and removes it.
      if (errno == EWOULDBLOCK) {
        errno = EEXIST;
      } else {
        unlink(path.c_str());
      }
      return {};
    }
    return made;
  }
  errno = EEXIST;
  return {};
}

/// What a file that takes the place of another copies: the owner, group, mode and extended attributes of `model`,
/// open; or, with none, the writer's, with the mode that fopen would give it.
struct Model {
  int descriptor = -1;
  struct stat status {};
};

std::optional<Model> modelAt(const std::string& path, Descriptor& opened) {
  Model model;
  if (stat(path.c_str(), &model.status) != 0) return errno == ENOENT ? std::optional(Model{}) : std::nullopt;
  if (!S_ISREG(model.status.st_mode)) return std::nullopt;
  opened = openWithoutWaiting(path.c_str(), O_RDONLY);
  if (!opened || fstat(opened.get(), &model.status) != 0) return std::nullopt;
  model.descriptor = opened.get();
  return model;
}

/// Raced: another writer came in between, and nothing was renamed; the change is to be made again.
enum class Replaced : uint8_t { No, Yes, NotOnDisk, Raced };

/// A work file, written whole and on the disk, that is to be renamed over `path`.
struct Prepared {
  std::string path;
  std::string work;
  struct stat made {};
  /// Holds the work file's flock until the rename is over.
  Descriptor claim;
};

/// The work file gets its owner and group before it gets any text, and its mode once it has the text and the
/// attributes: a change of owner clears set-user-id and set-group-id, and so does a write by a writer that may not set
/// them, and an ACL sets the group's bits.
std::variant<Prepared, Replaced> prepare(const std::string& path, std::string_view contents, const std::string& work,
                                         const Model& model, const TakenLock* lock) {
  // The work name taken by another since it was made anew here, or the work file removed by another.
  bool made = false;
  const auto failed = [&](int error) {
    if (lock != nullptr && (error == EEXIST || error == ENOENT || !lock->stillHeld())) return Replaced::Raced;
    // Another writer's, where it was not made here.
    if (made) unlink(work.c_str());
    return Replaced::No;
  };
  const bool fresh = model.descriptor < 0;
  Prepared prepared{path, work};
  Descriptor file = freshFile(work, fresh ? DEFFILEMODE : S_IRUSR | S_IWUSR);
  made = static_cast<bool>(file);
  if (!file || fstat(file.get(), &prepared.made) != 0) return failed(errno);
  // The flock belongs to the open file, which a second descriptor keeps open once the first is closed.
  prepared.claim.reset(fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
  if (!prepared.claim) return failed(errno);
  if (!fresh && fchown(file.get(), model.status.st_uid, model.status.st_gid) != 0) return failed(errno);
  bool stored = writeAll(file.get(), contents);
  if (stored && !fresh) {
    const mode_t mode = copyAttributes(model.descriptor, file.get(), model.status.st_mode & ALLPERMS);
    stored = fchmod(file.get(), mode) == 0;
  }
  stored = stored && synchronised(file.get());
  if (close(file.release()) != 0 || !stored) return failed(errno);
  return prepared;
}

/// Lets go of a work file that is not to be renamed: it is removed while it is still the one written here.
void abandon(Prepared& prepared) {
  struct stat named {};
  if (lstat(prepared.work.c_str(), &named) == 0 && sameFile(prepared.made, named)) unlink(prepared.work.c_str());
  prepared.claim.reset();
}

/// Renames a prepared work file over its path. `lock`, when there is one, is the writer's. Once a clean-up has
/// removed it, the next writer makes and takes another and begins its own change, and either of the two may make the
/// work file anew or rename it at any moment. So a writer renames its work file only while it holds its lock and the
/// work name leads to the file it wrote: neither another's text, nor its half, is renamed, nor another's change
/// replaced behind its back.
Replaced commit(const Prepared& prepared, const TakenLock* lock) {
  struct stat named {};
  const bool ours = lstat(prepared.work.c_str(), &named) == 0 && sameFile(prepared.made, named);
  if (lock != nullptr && !(ours && lock->stillHeld())) {
    if (ours) unlink(prepared.work.c_str());
    return Replaced::Raced;
  }
  if (std::rename(prepared.work.c_str(), prepared.path.c_str()) != 0) {
    if (lock != nullptr && (errno == ENOENT || !lock->stillHeld())) return Replaced::Raced;
    unlink(prepared.work.c_str());
    return Replaced::No;
  }
  return folderSynchronised(prepared.path) ? Replaced::Yes : Replaced::NotOnDisk;
}

Replaced replace(const std::string& path, std::string_view contents, const std::string& work, const Model& model,
                 const TakenLock* lock) {
  auto prepared = prepare(path, contents, work, model, lock);
  if (const auto* failure = std::get_if<Replaced>(&prepared)) return *failure;
  return commit(std::get<Prepared>(prepared), lock);
}

Replaced replace(const std::string& path, std::string_view contents, const std::string& work,
                 const TakenLock* lock = nullptr) {
  Descriptor opened;
  const auto model = modelAt(path, opened);
  if (!model) return Replaced::No;
  return replace(path, contents, work, *model, lock);
}

std::optional<std::string> readAll(int descriptor) {
  if (!isRegularFile(descriptor)) return std::nullopt;
  std::string contents;
  std::array<char, 4096> block;
  for (;;) {
    const ssize_t size = read(descriptor, block.data(), block.size());
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return std::nullopt;
    if (size == 0) return contents;
    contents.append(block.data(), static_cast<size_t>(size));
  }
}

/// A change puts a new file in place of the one it read, so a path that leads to a device, a pipe, a socket or a
/// folder, none of which the libraries made, is refused before a lock is made beside it.
bool mayBeChanged(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 ? S_ISREG(found.st_mode) : errno == ENOENT;
}

/// The backup keeps the text from before the last real change: it is written only once the file's own work file is
/// whole, and renamed only while both locks are held, so that a pass that races leaves it as it was. A new one copies
/// the file it keeps, so that it gives nobody a right to the old text that the file did not give.
Replaced replaceBacked(const Prepared& file, const std::string& backup, std::string_view old, const Model& kept,
                       const TakenLock& lock) {
  const TakenLock backupLock = lockOf(backup, kOwnerOnly);
  if (backupLock.end() == TakenLock::End::Removed) return Replaced::Raced;
  if (!backupLock) return Replaced::No;
  Descriptor opened;
  auto model = modelAt(backup, opened);
  if (!model) return Replaced::No;
  if (model->descriptor < 0) model = kept;
  auto prepared = prepare(backup, old, backup + ".%", *model, &backupLock);
  if (const auto* failure = std::get_if<Replaced>(&prepared)) return *failure;
  if (!lock.stillHeld()) {
    unlink((backup + ".%").c_str());
    return Replaced::Raced;
  }
  const Replaced backedUp = commit(std::get<Prepared>(prepared), &backupLock);
  if (backedUp != Replaced::Yes) return backedUp == Replaced::Raced ? Replaced::Raced : Replaced::No;
  // Once the backup holds the text, the change goes on whatever becomes of the lock: a pass made again would find the
  // backup holding the text that the file still holds. The work name is held here and the file was the one read, and
  // nobody but the holder of the work name renames over it.
  return commit(file, nullptr);
}

}  // namespace

bool stillNamed(int descriptor, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 && sameFile(opened, named);
}

/// A lock that is not a regular file is not ours and is never opened: a device may act on an open. Nor is one of
/// another user's, who may have made it first in a folder that it may write, and would keep it to widen again. The
/// lock the libraries make holds nothing and has one name, and no other file is taken for one; one of them that others
/// may open (older releases gave locks their file's mode) is narrowed.
Descriptor openLockFile(const std::string& name, mode_t mode, bool* made) {
  if (made != nullptr) *made = false;
  constexpr int kTries = 3;  // A lock that another writer makes or an administrator removes meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor lock(open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & S_IRWXU));
    if (lock && made != nullptr) *made = true;
    if (lock || errno != EEXIST) return lock;
    struct stat named {};
    if (lstat(name.c_str(), &named) != 0) continue;
    if (!S_ISREG(named.st_mode)) return {};
    lock.reset(open(name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock) {
      if (errno == ENOENT) continue;
      return lock;
    }
    struct stat opened {};
    // No name: removed since it was opened.
    if (fstat(lock.get(), &opened) != 0 || !sameFile(opened, named) || opened.st_nlink == 0) continue;
    if (opened.st_uid != geteuid() || opened.st_nlink != 1 || opened.st_size != 0) return {};
    const mode_t permissions = opened.st_mode & ALLPERMS;
    if ((permissions & ~mode) != 0 && fchmod(lock.get(), permissions & mode) != 0) return {};
    return lock;
  }
  return {};
}

bool isRegularFile(int descriptor) {
  struct stat found {};
  return fstat(descriptor, &found) == 0 && S_ISREG(found.st_mode);
}

bool writeAll(int descriptor, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = write(descriptor, contents.data(), contents.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    contents.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool lockWholeFile(int descriptor, Wait wait) {
  const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
  // An agent's handler installed without SA_RESTART cuts the wait at every signal.
  while (flock(descriptor, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool unlockWholeFile(int descriptor) { return flock(descriptor, LOCK_UN) == 0; }

void appendLine(std::string& text, std::string_view line) { text.append(missingNewline(text)).append(line); }

std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest) {
  std::string changed;
  bool replaced = false;
  for (const std::string_view old : linesOf(text, longest)) {
    const bool match = matches(old);
    changed += match ? line : old;
    replaced |= match;
  }
  if (!replaced) appendLine(changed, line);
  return changed;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  // A device may act on an open itself; the check after the open catches what is put in place meanwhile.
  struct stat found {};
  if (stat(path.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) return std::nullopt;
  const Descriptor file = openWithoutWaiting(path.c_str(), O_RDONLY);
  return file ? readAll(file.get()) : std::nullopt;
}

std::vector<std::string_view> linesOf(std::string_view text, size_t longest) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, longest);
    const size_t newline = piece.find('\n');
    lines.push_back(newline == piece.npos ? piece : piece.substr(0, newline + 1));
    text.remove_prefix(lines.back().size());
  }
  return lines;
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(directory, error), end; entry != end; entry.increment(error)) {
    names.push_back(entry->path().filename());
  }
  return names;
}

bool writeWholeFile(const std::string& path, std::string_view contents) {
  Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, DEFFILEMODE));
  if (!file) return false;
  const bool stored = writeAll(file.get(), contents) && synchronised(file.get());
  return close(file.release()) == 0 && stored;
}

bool appendToFile(const std::string& path, std::string_view text) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, DEFFILEMODE));
  if (!file) return false;
  const ssize_t written = write(file.get(), text.data(), text.size());
  if (written == std::ssize(text)) return true;
  if (written > 0) std::ignore = ftruncate(file.get(), lseek(file.get(), 0, SEEK_CUR) - written);
  return false;
}

bool replaceFile(const std::string& path, std::string_view contents, const std::string& temporary) {
  return replace(path, contents, temporary) == Replaced::Yes;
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

ChangeResult changeSharedFile(const std::string& path, mode_t mode, const FileChange& change) {
  return changeSharedFile(SharedFile{.path = path, .mode = mode}, change);
}

ChangeResult changeSharedFile(const SharedFile& shared, const FileChange& change) {
  using enum ChangeResult::End;
  // A rename over a link would put a file in its place and leave what it leads to as it was.
  const auto file = linkedPath(shared.path);
  if (!file || !mayBeChanged(*file)) return {NotRead};
  // Several files may keep their backups under one name, each under a lock of its own. A backup that is the file
  // itself has nothing to keep: its lock is the one held here.
  const std::string backup = shared.backup.starts_with('/') ? shared.backup : *file + shared.backup;
  const bool backedUp = !shared.backup.empty() && linkedPath(backup) != file;
  // Only the holder of the lock writes the work file, so it needs no name of its own.
  const std::string work = *file + ".%";
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const TakenLock lock = lockOf(*file, shared.lockMode, shared.givesUp);
    if (lock.end() == TakenLock::End::Removed) continue;
    if (lock.end() == TakenLock::End::Busy) return {Busy};
    // Beside a file that is there, what fails is a write of it, and the writer answers so.
    if (!lock) return {access(file->c_str(), F_OK) == 0 ? NotWritten : NotRead};
    // Under the lock, what is at the path now is what is read, and what the rename replaces.
    const int creates = shared.mustExist ? 0 : O_CREAT;
    const Descriptor existing = openWithoutWaiting(file->c_str(), O_RDONLY | O_NOFOLLOW | creates, shared.mode);
    Model model{.descriptor = existing.get()};
    if (!existing || fstat(existing.get(), &model.status) != 0) return {NotRead};
    const auto text = readAll(existing.get());
    if (!text) return {NotRead};
    if (!lock.fitTo(model.status, shared.lockMode)) return {NotWritten};
    const FileEdit edit = change(*text);
    if (edit.fails()) return {Failed, edit.status()};
    if (edit.keeps() || edit.text() == *text) return {Done, RM_STATUS_OK, *text};
    auto prepared = prepare(*file, edit.text(), work, model, &lock);
    Replaced replaced = Replaced::No;
    if (const auto* failure = std::get_if<Replaced>(&prepared)) {
      replaced = *failure;
    } else if (!stillNamed(existing.get(), *file)) {
      // Another writer, who took a lock anew after a clean-up, renamed its change in after this one read the text.
      // Only the holder of the work name renames, so once it is held here the file stays what it was checked to be.
      unlink(work.c_str());
      replaced = Replaced::Raced;
    } else if (backedUp) {
      replaced = replaceBacked(std::get<Prepared>(prepared), backup, *text, model, lock);
      if (replaced == Replaced::No) unlink(work.c_str());
    } else {
      replaced = commit(std::get<Prepared>(prepared), &lock);
    }
    if (replaced == Replaced::Raced) {
      // Its own work file goes first, or the wait below would be for itself.
      if (auto* own = std::get_if<Prepared>(&prepared)) abandon(*own);
      awaitWorkFile(work, shared.givesUp);
      if (backedUp) awaitWorkFile(backup + ".%", shared.givesUp);
      continue;
    }
    if (replaced != Replaced::NotOnDisk) {
      if (replaced == Replaced::Yes) return {Done, RM_STATUS_OK, edit.text()};
      return {NotWritten};
    }
    // A change that may not outlive a power loss is not made: the old text goes back, and the caller hears of a
    // failure that is true now and after the power comes back. When it cannot go back, the caller hears what the file
    // holds.
    const Replaced putBack = replace(*file, *text, work, model, &lock);
    if (putBack == Replaced::Yes || putBack == Replaced::NotOnDisk) return {NotWritten};
    return {NotDurable, RM_STATUS_OK, edit.text()};
  }
  return {NotWritten};
}

bool replaceFile(const std::string& path, std::string_view contents) {
  // A crash leaves the work file behind, and the next replacement makes it anew.
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const TakenLock lock = lockOf(path, kOwnerOnly);
    if (lock.end() == TakenLock::End::Removed) continue;
    if (!lock) return false;
    const Replaced replaced = replace(path, contents, path + ".%", &lock);
    if (replaced != Replaced::Raced) return replaced == Replaced::Yes;
    awaitWorkFile(path + ".%", {});
  }
  return false;
}

}  // namespace hbarm
