#include "runtime/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <tuple>

#include "base/text.h"
#include "base/unwaiting_open.h"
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

/// How often a writer takes a lock anew, or makes its change again, behind a clean-up that keeps removing the lock:
/// one that removes it faster than a change is made is not outlasted.
constexpr int kMostRaces = 1000;

bool sameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

/// Whether `name` still leads to the open file: a clean-up may remove a lock, and the next writer then makes another.
bool stillNamed(int descriptor, const std::string& name) {
  struct stat opened {};
  struct stat named {};
  return fstat(descriptor, &opened) == 0 && lstat(name.c_str(), &named) == 0 && sameFile(opened, named);
}

/// Whoever holds a lock stops every writer of its file, so only those who may write the file may open it. A lock that
/// is not a regular file is not ours and is never opened: a device may act on an open. Nor is one of another user's,
/// who may have made it first in a folder that it may write, and would keep it to widen again. The lock the libraries
/// make holds nothing and has one name, and no other file is taken for one; one of them that others may open (older
/// releases gave locks their file's mode) is narrowed.
Descriptor openLock(const std::string& name, mode_t mode) {
  constexpr int kTries = 3;  // A lock that another writer makes or an administrator removes meanwhile.
  for (int tried = 0; tried < kTries; ++tried) {
    Descriptor lock(open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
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

/// A lock that a writer took, by which it knows whether it still keeps the others out.
class HeldLock {
 public:
  HeldLock(Descriptor descriptor, std::string name) : descriptor_(std::move(descriptor)), name_(std::move(name)) {}

  explicit operator bool() const { return static_cast<bool>(descriptor_); }
  /// False once a clean-up has removed the lock: a writer that came since may have made another and taken that.
  bool stillHeld() const { return stillNamed(descriptor_.get(), name_); }

 private:
  Descriptor descriptor_;
  std::string name_;
};

/// The lock of a shared file is a file of its own beside it, which nothing of ours renames or deletes. A lock on the
/// shared file itself would not hold: the rename puts a new file in its place, and whoever waited on the old one would
/// then hold a lock that the next writer, who opens the new one, never meets. The same befalls a lock that a clean-up
/// removes, so a lock counts as taken only while its name still leads to it. flock and not fcntl, since its lock
/// belongs to the open file: threads of one process, each opening the lock file for itself, exclude each other as
/// processes do, and closing some other descriptor of the file does not drop it. A signal does not end the wait: a
/// writer that gave up would report a failed change for no reason but the signal. A writer that may give up polls,
/// since flock has no time limit of its own.
HeldLock lockOf(const std::string& path, mode_t mode, const GiveUp& givesUp = {}) {
  // Often enough that a writer that holds the lock for the few milliseconds of a change holds up no other for long.
  constexpr uint32_t kRetryPause = 20 * kMillisecond;
  std::string name = path + ".lock";
  const Wait wait = givesUp ? Wait::NotAtAll : Wait::UntilFree;
  for (int race = 0; race < kMostRaces; ++race) {
    Descriptor lock = openLock(name, mode);
    if (!lock) return {{}, {}};
    while (!lockWholeFile(lock.get(), wait)) {
      if (errno != EWOULDBLOCK) return {{}, {}};
      if (givesUp()) {
        errno = EWOULDBLOCK;
        return {{}, {}};
      }
      cvn_usleep(kRetryPause);
    }
    if (stillNamed(lock.get(), name)) return {std::move(lock), std::move(name)};
  }
  return {{}, {}};
}

/// Made anew, so that nothing planted at the name, a link above all, is written through.
Descriptor freshFile(const std::string& path, mode_t mode) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return {};
  return Descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
}

/// A file that is to take the place of another, and the mode that it then gets.
struct WorkFile {
  Descriptor file;
  std::optional<mode_t> mode;
};

/// The file that takes the place of `path` gets its owner and group before it gets any text, and its mode once it has
/// the text: a change of owner clears set-user-id and set-group-id, and so does a write by a writer that may not set
/// them. A new one keeps the writer's, with the mode that fopen would give it.
WorkFile workFileFor(const std::string& path, const std::string& temporary) {
  struct stat old {};
  if (stat(path.c_str(), &old) != 0) return {errno == ENOENT ? freshFile(temporary, DEFFILEMODE) : Descriptor()};
  Descriptor work = freshFile(temporary, S_IRUSR | S_IWUSR);
  if (work && fchown(work.get(), old.st_uid, old.st_gid) != 0) return {};
  return {std::move(work), old.st_mode & ALLPERMS};
}

bool written(Descriptor file, std::string_view contents, std::optional<mode_t> mode = {}) {
  const bool stored =
      writeAll(file.get(), contents) && (!mode || fchmod(file.get(), *mode) == 0) && synchronised(file.get());
  return close(file.release()) == 0 && stored;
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

/// Raced: another writer came in between, and nothing was renamed; the change is to be made again.
enum class Replaced : uint8_t { No, Yes, NotOnDisk, Raced };

/// `lock`, when there is one, is the writer's. Once a clean-up has removed it, the next writer makes and takes another
/// and begins its own change, and either of the two may make the work file anew or rename it at any moment. So a
/// writer renames its work file only while it holds its lock and the work name leads to the file it wrote: neither
/// another's text, nor its half, is renamed, nor another's change replaced behind its back.
Replaced replace(const std::string& path, std::string_view contents, const std::string& temporary,
                 const HeldLock* lock = nullptr) {
  // The work name taken by another since it was made anew here, or the work file removed by another.
  const auto raced = [lock](int error) {
    return lock != nullptr && (error == EEXIST || error == ENOENT || !lock->stillHeld());
  };
  WorkFile work = workFileFor(path, temporary);
  struct stat made {};
  if (!work.file || fstat(work.file.get(), &made) != 0 || !written(std::move(work.file), contents, work.mode)) {
    if (raced(errno)) return Replaced::Raced;
    unlink(temporary.c_str());
    return Replaced::No;
  }
  struct stat named {};
  const bool ours = lstat(temporary.c_str(), &named) == 0 && sameFile(made, named);
  if (lock != nullptr && !(ours && lock->stillHeld())) {
    if (ours) unlink(temporary.c_str());
    return Replaced::Raced;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    if (raced(errno)) return Replaced::Raced;
    unlink(temporary.c_str());
    return Replaced::No;
  }
  return folderSynchronised(path) ? Replaced::Yes : Replaced::NotOnDisk;
}

}  // namespace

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
  return file && written(std::move(file), contents);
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
  for (int race = 0; race < kMostRaces; ++race) {
    const HeldLock lock = lockOf(*file, shared.lockMode, shared.givesUp);
    if (!lock && shared.givesUp && errno == EWOULDBLOCK) return {Busy};
    // Beside a file that is there, what fails is a write of it, and the writer answers so.
    if (!lock) return {access(file->c_str(), F_OK) == 0 ? NotWritten : NotRead};
    // Under the lock, what is at the path now is what is read, and what the rename replaces.
    const int creates = shared.mustExist ? 0 : O_CREAT;
    const Descriptor existing = openWithoutWaiting(file->c_str(), O_RDONLY | O_NOFOLLOW | creates, shared.mode);
    const auto text = existing ? readAll(existing.get()) : std::nullopt;
    if (!text) return {NotRead};
    const FileEdit edit = change(*text);
    if (edit.fails()) return {Failed, edit.status()};
    // The backup keeps the text from before the last real change.
    if (edit.keeps() || edit.text() == *text) return {Done};
    // Several files may keep their backups under one name, each under a lock of its own. A backup that is the file
    // itself has nothing to keep: its lock is the one held here.
    const std::string backup = shared.backup.starts_with('/') ? shared.backup : *file + shared.backup;
    if (!shared.backup.empty() && linkedPath(backup) != file && !replaceFile(backup, *text)) return {NotWritten};
    // Only the holder of the lock writes the work file, so it needs no name of its own.
    const std::string work = *file + ".%";
    const Replaced replaced = replace(*file, edit.text(), work, &lock);
    if (replaced == Replaced::Raced) continue;
    if (replaced != Replaced::NotOnDisk) return {replaced == Replaced::Yes ? Done : NotWritten};
    // A change that may not outlive a power loss is not made: the old text goes back, and the caller hears of a
    // failure that is true now and after the power comes back. When it cannot go back, the caller hears what the file
    // holds.
    const Replaced putBack = replace(*file, *text, work, &lock);
    return {putBack == Replaced::Yes || putBack == Replaced::NotOnDisk ? NotWritten : NotDurable};
  }
  return {NotWritten};
}

bool replaceFile(const std::string& path, std::string_view contents) {
  // A crash leaves the work file behind, and the next replacement makes it anew.
  for (int race = 0; race < kMostRaces; ++race) {
    const HeldLock lock = lockOf(path, kOwnerOnly);
    if (!lock) return false;
    const Replaced replaced = replace(path, contents, path + ".%", &lock);
    if (replaced != Replaced::Raced) return replaced == Replaced::Yes;
  }
  return false;
}

}  // namespace hbarm
