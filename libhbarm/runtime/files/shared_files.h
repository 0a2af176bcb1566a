// Files that several threads and processes change: each change is made whole under the file's lock, of the text
// then read, and renamed into place, so that a reader never sees it half made and no writer loses another's.
#pragma once

#include <hbarm/types.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/files/flocks.h"
#include "runtime/files/lock_files.h"

namespace hbarm {

/// What a change makes of a file's text: the file stays as it is, takes a new text, or stays as it is because the
/// change failed, with a status of the caller's.
class FileEdit {
 public:
  static FileEdit keep() { return FileEdit(Kind::Keep, {}, RM_STATUS_OK); }
  static FileEdit replace(std::string text) { return FileEdit(Kind::Replace, std::move(text), RM_STATUS_OK); }
  static FileEdit fail(RM_STATUS status = RM_STATUS_ERROR) { return FileEdit(Kind::Fail, {}, status); }

  bool keeps() const { return kind_ == Kind::Keep; }
  bool fails() const { return kind_ == Kind::Fail; }
  const std::string& text() const { return text_; }
  RM_STATUS status() const { return status_; }

 private:
  enum class Kind : uint8_t { Keep, Replace, Fail };
  FileEdit(Kind kind, std::string text, RM_STATUS status) : kind_(kind), text_(std::move(text)), status_(status) {}

  Kind kind_;
  std::string text_;
  RM_STATUS status_;
};

/// What a change makes of the text it is given. A writer whose lock a clean-up removed asks it again, of the text then
/// read, so it must give the same edit each time it is asked: it is a function that captures nothing, of the text and
/// of inputs that it gets as a copy made before the first pass, and sees only as const.
///
///   changeSharedFile(file, {[](std::string_view text, const std::string& line) { ... }, line});
class FileChange {
 public:
  using Edit = FileEdit (*)(std::string_view text);

  /// Of the text alone.
  template <class Function>
  requires std::is_convertible_v<Function, Edit> FileChange(
      Function edit)  // NOLINT(google-explicit-constructor): a change is written where it is passed.
      : edit_(static_cast<Edit>(edit)) {}

  /// Of the text and of `inputs`.
  template <class Inputs>
  FileChange(FileEdit (*edit)(std::string_view text, const std::type_identity_t<Inputs>& inputs), Inputs inputs)
      : edit_([edit, kept = std::move(inputs)](std::string_view text) { return edit(text, kept); }) {}

  /// For the few changes that keep tables of their own beside the text: each pass must make all of them anew from
  /// the text it is given, and a test that removes the lock at every step of the change holds each of them to it.
  static FileChange remadeEachPass(std::function<FileEdit(std::string_view text)> edit) {
    return FileChange(std::move(edit));
  }

  /// Puts `text` in place of whatever the file holds.
  static FileChange toText(std::string text) {
    return {[](std::string_view, const std::string& kept) { return FileEdit::replace(kept); }, std::move(text)};
  }

  FileEdit operator()(std::string_view text) const { return edit_(text); }

 private:
  explicit FileChange(std::function<FileEdit(std::string_view text)> edit) : edit_(std::move(edit)) {}

  std::function<FileEdit(std::string_view text)> edit_;
};

/// How a change of a shared file ended.
struct ChangeResult {
  enum class End : uint8_t {
    Done,
    NotRead,  ///< The file could not be found or read, or is not a regular file, and the change was not asked.
    /// Another held the lock, or the claim of the work name, until the change gave up: the file holds the old text.
    Busy,
    Failed,  ///< The change failed, with `status`.
    /// The lock could not be had beside a file that is there, or the new text could not be written or may not
    /// outlive a power loss: the file holds the old one.
    NotWritten,
    /// The new text is in place but may not outlive a power loss: the folder could not be synchronised, and the old
    /// text could not be put back either.
    NotDurable,
  };

  /// Whether the file holds the new text.
  explicit operator bool() const { return end == End::Done || end == End::NotDurable; }

  End end;
  RM_STATUS status = RM_STATUS_OK;
  /// What the file holds after a change that holds: the new text, or the one that the change kept. A caller that
  /// wants to know what its change found reads it here, and not from the change, which may have been asked more than
  /// once.
  std::string text;
};

/// Changes a file that other threads and processes read and change too. When the path is a link, the change goes to
/// the file it leads to (linkedPath), and the link stays. Under a lock that every such change takes, beside that file,
/// it reads the file (created empty with `mode` when missing), writes the change to the work file, which is the file's
/// path followed by ".%", and renames that over it. A new text that is the old one keeps the file as it is. Readers
/// take no lock: they see one whole version or the next. Done once the change is on the disk; NotDurable when the new
/// text is in place but may not outlive a power loss; any other end leaves the old text in place. A path that leads to
/// anything but a regular file (a device, a pipe, a socket, a folder) is neither waited on nor replaced: it ends
/// NotRead, with nothing made beside it.
///
/// The new file gets the owner, group, mode and extended attributes of the one it replaces, its access ACL among them,
/// and no attribute that the file did not have (a folder's default ACL is for new files). Where the file system
/// refuses that ACL, the owning group gets no more than the ACL gave it, and the users and groups that it named lose
/// their access, so that nobody gains a right.
///
/// The lock is the file's path followed by ".lock", made with kOwnerOnly here and with SharedFile's `lockMode` below,
/// within what the file allows. Who may open it, who is waited for, and what is removed beside the file follow the
/// rules at the head of runtime/files/work_files.h. A lock that a clean-up removes is taken anew, and a change that was
/// under way when it went is made again under the new one: `change` may be asked more than once, each time of the text
/// then read. A pass that raced leaves the file and its backup as they were; after a bounded number of them the change
/// ends NotWritten.
[[nodiscard]] ChangeResult changeSharedFile(const std::string& path, mode_t mode, const FileChange& change);

/// A shared file, and what a change does beside changing it.
struct SharedFile {
  std::string path;
  /// Of the file when it is missing and may be created.
  mode_t mode = DEFFILEMODE;
  /// Of its lock. Owner only for a file that only root changes; a file that its group changes too may give the lock
  /// to the group.
  mode_t lockMode = kOwnerOnly;
  /// A missing file is then not created, and the change is not asked.
  bool mustExist = false;
  /// Where the text that a change replaces is kept, when not empty: a path, or a suffix such as ".old" that puts the
  /// backup beside the file that changes. It is written whole, under a lock of its own, just before the file is
  /// replaced, and a backup that cannot be written stops the change. A backup that is the file itself is not written.
  /// A new backup gets the owner, group, mode and extended attributes of the file that it keeps. One that is there
  /// keeps its own only where it is a regular file of one name of root's or of another who may read and write the
  /// file; a link there is not followed, and the new backup takes its place, or that of what another user put there.
  /// A folder there, or a pipe or a device that is not another user's, stops the change.
  std::string backup;
  GiveUp givesUp;
};

/// changeSharedFile of `file.path`, with the lock's mode, the creation, the backup and the wait that `file` gives.
[[nodiscard]] ChangeResult changeSharedFile(const SharedFile& file, const FileChange& change);

}  // namespace hbarm
