// The steps by which a writer of a shared file puts a new text in its place. What each step may meet is said here once.
//
// Writers of a file exclude each other by its lock, a file of its own beside it (lockOf). A clean-up may remove that
// lock while a writer holds it, and the next writer then makes another and takes that, so two writers may be on their
// way at once. They meet at the claim of the work name, "NAME.%.claim": an empty file that only the writer's user (and
// root) may open, which its maker holds by flock from the moment it has its name until the work file is renamed or
// removed. Only the holder of the claim makes, writes, renames or removes the work file "NAME.%", and it renames that
// over the file only while it is still the file it made, the lock is still held and the file is still the one whose
// text it read. So no writer renames another's work file, nor over a change that it did not read, and a writer that
// finds its work file or its lock gone, or another text in place, makes its change again. The claim is not looked at
// again before the rename: no writer removes one that is held, and one that a clean-up removed lets in a writer that
// meets those same checks, as one let in by a removed lock does.
//
// A held claim is a writer at work, as a held lock is: it is waited for, and a change that gives up ends Busy. What a
// killed writer leaves holds no flock, and the next writer removes it. A name that others may open could be held by
// anybody, so nobody waits for it: a claim that is not a plain file of the writer's user or root's, with one name,
// that no one else may open, is nobody's and goes at once, and so does such a work file (a killed writer's after it
// got the file's mode, or one that another user made in a folder of theirs). Only where that other user may write the
// file is their claim their writer's: it is neither removed nor waited for, and the change fails at once, as behind
// their lock; so does their work file while it is held, and one that nobody holds is what their killed writer left,
// or root's that took the file's owner, and goes. An owner-only work file that is held is an older release's
// writer's, which claims the work name itself: it is waited for too.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/file.h"
#include "runtime/files.h"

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

  /// Those who may open a file's lock may stop every writer of it, so only those who may write the file may open it
  /// (lockModeFor). A lock of this writer's making gets that mode: Held. One that was there and lets in more is
  /// removed, as a clean-up removes one, since a mode can't take back what another opened while it let them in:
  /// Removed, and the writer takes a new one.
  End fitTo(const struct stat& file, mode_t mode) const;

 private:
  End end_;
  Descriptor descriptor_;
  std::string name_;
  bool made_;
};

/// The lock of `path`, "PATH.lock", opened by openLockFile with `mode`. Removed when it went before it was had.
TakenLock lockOf(const std::string& path, mode_t mode, const GiveUp& givesUp = {});

/// What a file that takes the place of another copies: the owner, group, mode and extended attributes of the file
/// open at `descriptor`, whose status is `status`.
struct Model {
  int descriptor = -1;
  struct stat status {};
};

/// The model of a new backup at `path` of the file that `kept` is open at. What stands there is a backup that keeps
/// its own only where it is a regular file of one name of root's, of the writer's user or of another who may write
/// that file; it is found without following a link at its name and opened, into `opened`, as it was found, whatever
/// is put at the name meanwhile. Anything else lends nobody a right to the old text, and the new backup copies `kept`:
/// its rename takes the place of a link or of another file's second name, and of whatever another user put there.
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

/// Claims the work name of `path` and writes `contents` to the work file. It gets the owner and group of `model`
/// before any text, and its mode once it has the text and the attributes: a change of owner clears set-user-id and
/// set-group-id, and so does a write by a writer that may not set them, and an ACL sets the group's bits. Raced where
/// another writer held the claim, which was waited for with `givesUp`, or where `lock` went meanwhile; Busy where the
/// wait gave up; No where another user who may write the file holds the work name.
std::variant<WorkFile, Replaced> writeWorkFile(const std::string& path, std::string_view contents, const Model& model,
                                               const TakenLock* lock, const GiveUp& givesUp);

}  // namespace hbarm
