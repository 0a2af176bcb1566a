#include "runtime/files/shared_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/unwaiting_open.h"
#include "runtime/files/file_names.h"
#include "runtime/files/whole_files.h"
#include "runtime/files/work_files.h"

namespace hbarm {
namespace {

/// How many passes a change makes behind a clean-up that keeps removing its lock: one that removes it faster than a
/// change is made is not outlasted.
constexpr int kMostPasses = 1000;

/// Writes `contents` to the work file of `path` and renames it over the file. The claim of the work name is let go
/// before this returns, so that a caller may put a text in place again.
Replaced putInPlace(const std::string& path, std::string_view contents, const Model& model, const TakenLock& lock,
                    const GiveUp& givesUp) {
  auto written = writeWorkFile(path, contents, model, &lock, givesUp);
  if (const auto* failure = std::get_if<Replaced>(&written)) return *failure;
  return std::get<WorkFile>(written).renameOver(&lock);
}

/// The backup keeps the text from before the last real change: it is written only once the file's own work file is
/// whole, and renamed only while both locks are held, so that a pass that races leaves it as it was. A new one copies
/// the file it keeps, and so does one that takes the place of what is no backup of a writer's (modelAt), so that it
/// gives nobody a right to the old text that the file did not give.
Replaced replaceBacked(WorkFile& file, const std::string& backup, std::string_view old, const Model& kept,
                       const TakenLock& lock, const GiveUp& givesUp) {
  const TakenLock backupLock = lockOf(backup, kOwnerOnly);
  if (backupLock.end() == TakenLock::End::Removed) return Replaced::Raced;
  if (!backupLock) return Replaced::No;
  // Its owner alone may open the backup's lock, whoever may write the backup.
  const TakenLock::End fit = backupLock.fitTo({}, kOwnerOnly);
  if (fit == TakenLock::End::Removed) return Replaced::Raced;
  if (fit != TakenLock::End::Held) return Replaced::No;
  Descriptor opened;
  const auto model = modelAt(backup, kept, opened);
  if (!model) return Replaced::No;
  auto written = writeWorkFile(backup, old, *model, &backupLock, givesUp);
  if (const auto* failure = std::get_if<Replaced>(&written)) return *failure;
  if (!lock.stillHeld()) return Replaced::Raced;
  const Replaced backedUp = std::get<WorkFile>(written).renameOver(&backupLock);
  if (backedUp != Replaced::Yes) return backedUp == Replaced::Raced ? Replaced::Raced : Replaced::No;
  // Once the backup holds the text, the change goes on whatever becomes of the lock: a pass made again would find the
  // backup holding the text that the file still holds. The claim of the work name is held here and the file is the
  // one read, and only the holder of that claim renames over it.
  return file.renameOver(nullptr);
}

/// A change puts a new file in place of the one it read, so a path that leads to a device, a pipe, a socket or a
/// folder, none of which the libraries made, is refused before a lock is made beside it.
bool mayBeChanged(const std::string& path) {
  struct stat found {};
  return lstat(path.c_str(), &found) == 0 ? S_ISREG(found.st_mode) : errno == ENOENT;
}

/// Whether the backup is the file itself, which has nothing to keep. Another user's link at the backup's name is not
/// followed: taken for a way to the file, it would only stop the old text from being kept, and the new backup takes
/// its place, as it takes that of anything else of theirs there.
bool isTheFile(const std::string& backup, const std::string& file) {
  struct stat named {};
  const bool theirLink =
      lstat(backup.c_str(), &named) == 0 && S_ISLNK(named.st_mode) && named.st_uid != 0 && named.st_uid != geteuid();
  return !theirLink && linkedPath(backup) == file;
}

}  // namespace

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
  const bool backedUp = !shared.backup.empty() && !isTheFile(backup, *file);
  for (int pass = 0; pass < kMostPasses; ++pass) {
    const TakenLock lock = lockOf(*file, shared.lockMode, shared.givesUp);
    if (lock.end() == TakenLock::End::Removed) continue;
    if (lock.end() == TakenLock::End::Busy) return {Busy};
    // Beside a file that is there, what fails is a write of it, and the writer answers so.
    if (!lock) return {access(file->c_str(), F_OK) == 0 ? NotWritten : NotRead};
    // Under the lock, what is at the path now is what is read, and what the rename replaces.
    const int creates = shared.mustExist ? 0 : O_CREAT;
    const Descriptor existing = openRegularFile(file->c_str(), O_RDONLY | O_NOFOLLOW | creates, shared.mode);
    Model model{.descriptor = existing.get()};
    if (!existing || fstat(existing.get(), &model.status) != 0) return {NotRead};
    const auto text = readRest(existing.get());
    if (!text) return {NotRead};
    const TakenLock::End fit = lock.fitTo(model.status, shared.lockMode);
    if (fit == TakenLock::End::Removed) continue;
    if (fit != TakenLock::End::Held) return {NotWritten};
    const FileEdit edit = change(*text);
    if (edit.fails()) return {Failed, edit.status()};
    if (edit.keeps() || edit.text() == *text) return {Done, RM_STATUS_OK, *text};
    Replaced replaced = Replaced::No;
    {
      auto written = writeWorkFile(*file, edit.text(), model, &lock, shared.givesUp);
      if (const auto* failure = std::get_if<Replaced>(&written)) {
        replaced = *failure;
      } else if (!stillNamed(existing.get(), *file)) {
        // Another writer, who took a lock anew after a clean-up, renamed its change in after this one read the text.
        // Only the holder of the claim renames, so once it is held here the file stays what it was checked to be.
        replaced = Replaced::Raced;
      } else if (backedUp) {
        replaced = replaceBacked(std::get<WorkFile>(written), backup, *text, model, lock, shared.givesUp);
      } else {
        replaced = std::get<WorkFile>(written).renameOver(&lock);
      }
    }
    if (replaced == Replaced::Raced) continue;
    if (replaced == Replaced::Busy) return {Busy};
    if (replaced != Replaced::NotOnDisk) {
      if (replaced == Replaced::Yes) return {Done, RM_STATUS_OK, edit.text()};
      return {NotWritten};
    }
    // A change that may not outlive a power loss is not made: the old text goes back, and the caller hears of a
    // failure that is true now and after the power comes back. When it cannot go back, the caller hears what the file
    // holds.
    const Replaced putBack = putInPlace(*file, *text, model, lock, shared.givesUp);
    if (putBack == Replaced::Yes || putBack == Replaced::NotOnDisk) return {NotWritten};
    return {NotDurable, RM_STATUS_OK, edit.text()};
  }
  return {NotWritten};
}

}  // namespace hbarm
