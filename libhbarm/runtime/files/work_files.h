// The steps by which a writer of a shared file puts a new text in its place, and the rules of what stands beside the
// file on the way: its lock, the claim of its work name and the work file. Each rule is said here once, or where this
// points: who holds a flock in flock_holders.h, how a name is removed in file_names.h.
//
// Who may open a lock. Whoever holds a file's lock stops every writer of it, so only those who may write the file may
// open it: the owner, the file's group where that is the lock's group and may write the file, and everybody where
// everybody may (lockModeFor). The libraries make a lock, a claim and a work file without the ACL that a folder's
// default ACL would give them, so only their mode lets anyone in. A lock is an empty regular file of the writer's user
// with one name, and is opened only as such, never through a link (openOwnLockFile); anything else at its name is no
// lock, is never opened as one, and fails the change: a link, a device or a FIFO (a device may act on an open), a
// folder, a file with text or a second name, or a file of another user's, who may have made it first in a folder that
// they may write and would keep it to widen again. A second name may be another file's, linked there; an aside name
// of the lock's own is not, and a writer that puts back what it moved aside where a rename cannot refuse to replace
// gives it that name too for a moment: such a lock, claim or work file counts as one of one name (namedAsideBesides).
//
// Who is waited for. What stands at one of these names is judged by who holds its flock, not by its mode: a mode
// can't take back a descriptor that was opened while it let more in, and a peer tool or an older release makes its
// locks and work files with its own mode. Who holds a flock, and which holds the look cannot tell from a writer's,
// flock_holders.h says (lookAtHolders, Holders::Writer). A writer of the file is a process that root, the writer's
// own user, or another user whom the kernel lets write it by the file's owner, mode and access ACL (writesFile,
// WriteRights) is by any of its ids. A lock, claim or work file that a writer holds, or that may be a writer's, is
// waited for, or ends Busy where the change may give up, and is never removed or replaced while so held. One that
// nobody holds is replaced or removed at once, and one that only those who may not write the file hold once the wait
// has lasted 200 ms: a writer's change holds it for milliseconds and costs no look. The holders, and what the file
// then lets them do, are looked at from then on about once a second, whoever waits and however often it tries, and by
// one thread of the process at a time, since holders hand descriptors on and a file's mode changes (awaitHolder). A
// lock of the writer's own that lets in more than it should, or has an ACL, may be held later by whoever opened it
// meanwhile: once it is had it is removed and made anew (TakenLock::fitTo), the one judgement of its mode.
//
// What is another user's. Their lock is never used: the change fails at once with its write-failure status. So do
// their claim and their work file where they may write the file, while they hold them, and whatever of theirs at those
// names is not a plain file of one name; what they left there that nobody holds is what their killed writer left, or
// root's work file that took their owner, and goes. Where they may not write the file, what they put there is nobody's
// and goes, unless a writer holds it.
//
// What is removed. A name is removed only while it still leads to the file that was looked at, never a file that a
// writer holds, and by way of an aside name that nobody can take first (removeLookedAt); what a writer that ended on
// the way left aside, the next change removes (removeLeftAsidesBeside, removeLeftAsides).
//
// The protocol. Writers of a file exclude each other by its lock, a file of its own beside it (lockOf). A clean-up may
// remove that lock while a writer holds it, and the next writer then makes another and takes that, so two writers may
// be on their way at once. They meet at the claim of the work name, "NAME.%.claim": an empty file that only the
// writer's user (and root) may open, which its maker holds by flock from the moment it has its name until the work
// file is renamed or removed. Only the holder of the claim makes, writes, renames or removes the work file "NAME.%",
// and it renames that over the file only while it is still the file it made, the lock is still held and the file is
// still the one whose text it read. So no writer renames another's work file, nor over a change that it did not read,
// and a writer that finds its work file or its lock gone, or another text in place, makes its change again. The claim
// is not looked at again before the rename: no writer removes one that is held, and one that a clean-up removed lets
// in a writer that meets those same checks, as one let in by a removed lock does, and that waits for the held work
// file of the first.
//
// What a clean-up may remove. The locks, named locks among them, and the claims, at any moment, and nothing is lost:
// a change whose lock went makes itself again under the new one, as does one whose lock other writers made and the
// clean-up removed each time it tried to open it, and the held work file keeps out the writer that a removed claim
// lets in. A work file is the one thing that it must leave to a writer that holds it: one that nobody
// holds, what a killed writer left, it may remove, as the next writer does anyway.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/file.h"
#include "runtime/files/file_names.h"
#include "runtime/files/flocks.h"
#include "runtime/files/lock_files.h"

namespace hbarm {

/// How putting a text in place ended. Raced: another writer came in between, and nothing was renamed; the change is to
/// be made again. Busy: another writer held the work name until the change gave up.
enum class Replaced : uint8_t { No, Yes, NotOnDisk, Raced, Busy };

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

  /// Judged once the file is read: a lock of this writer's making gets the mode that the file allows (lockModeFor),
  /// Held; one that was there and lets in more is removed while it is held here, Removed, and the writer takes a new
  /// one.
  End fitTo(const struct stat& file, mode_t mode) const;

 private:
  End end_;
  Descriptor descriptor_;
  std::string name_;
  bool made_;
};

/// The lock of `path`, "PATH.lock", opened by openOwnLockFile with `mode` and waited for while a writer of the file
/// holds it. Removed when it went before it was had, or when only those who may not write the file held it.
TakenLock lockOf(const std::string& path, mode_t mode, const GiveUp& givesUp = {});

/// What a file that takes the place of another copies: the owner, group, mode and extended attributes of the file
/// open at `descriptor`, whose status is `status`.
struct Model {
  int descriptor = -1;
  struct stat status {};
};

/// The model of a new backup at `path` of the file that `kept` is open at. What stands there is a backup that keeps
/// its own only where it is a regular file of one name of root's, of the writer's user or of another who may read and
/// write that file (its owner, or one whom its mode lets do both; where it has an access ACL, its owner alone); it is
/// found without following a link at its name and opened, into `opened`, as it was found, whatever is put at the name
/// meanwhile. Anything else lends nobody a right to the old text, and the new backup copies `kept`: its rename takes
/// the place of a link or of another file's second name, of whatever another user put there, and of the backup of a
/// writer who may not read the file.
/// None where the rename may not go: a folder, or a pipe, device or socket that is not another user's, which the
/// libraries never made; or where what stands there cannot be looked at.
std::optional<Model> modelAt(const std::string& path, const Model& kept, Descriptor& opened);

/// The claim of a work name, held until it is destroyed, which lets it go.
class WorkClaim {
 public:
  WorkClaim(Descriptor descriptor, std::string name) : descriptor_(std::move(descriptor)), name_(std::move(name)) {}
  WorkClaim(WorkClaim&&) noexcept = default;
  ~WorkClaim();

 private:
  Descriptor descriptor_;
  std::string name_;
};

/// A work file written whole and on the disk, under its claim, on its way to the rename. One that is not renamed is
/// removed when it is destroyed, and the claim let go.
class WorkFile {
 public:
  WorkFile(std::string path, WorkClaim claim) : path_(std::move(path)), work_(path_ + ".%"), claim_(std::move(claim)) {}
  WorkFile(WorkFile&&) noexcept = default;
  ~WorkFile();

  /// Renames the work file over its path while it is still the one written here and, when there is `lock`, that is
  /// still held.
  Replaced renameOver(const TakenLock* lock);

 private:
  friend std::variant<WorkFile, Replaced> writeWorkFile(const std::string&, std::string_view, const Model&,
                                                        const TakenLock*, const GiveUp&);
  std::string path_;
  std::string work_;
  WorkClaim claim_;  ///< Let go last.
  struct stat made_ {};
  /// Holds the work file's flock, which older releases look for, and says whether this one made it.
  Descriptor held_;
  bool renamed_ = false;
};

/// Removes what writers of `path` that ended as they removed its lock, the claim of its work name or its work file
/// left aside (removeLeftAsides), at the first change of the file that the process makes and about once a second
/// after.
void removeLeftAsidesBeside(const std::string& path);

/// Claims the work name of `path` and writes `contents` to the work file. It gets the owner and group of `model`
/// before any text, and its mode once it has the text and the attributes: a change of owner clears set-user-id and
/// set-group-id, and so does a write by a writer that may not set them, and an ACL sets the group's bits. Raced where
/// another writer held the claim, which was waited for with `givesUp`, or where `lock` went meanwhile; Busy where the
/// wait gave up; No where another user who may write the file holds the work name.
std::variant<WorkFile, Replaced> writeWorkFile(const std::string& path, std::string_view contents, const Model& model,
                                               const TakenLock* lock, const GiveUp& givesUp);

}  // namespace hbarm
