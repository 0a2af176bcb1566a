// Whole files: reading one, and changing one so that it is never seen half written.
#pragma once

#include <hbarm/types.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/file.h"

namespace hbarm {

/// A path may lead to a pipe, which an open without O_NONBLOCK waits on, or to a device, whose reading may never end:
/// the libraries read only regular files.
bool isRegularFile(int descriptor);

/// Writes all of `contents`, going on where a write stops short or a signal cuts it. False at the first write that
/// fails or takes nothing, as one to a full pipe opened without waiting does.
[[nodiscard]] bool writeAll(int descriptor, std::string_view contents);

/// None when the file cannot be opened or read, or is not a regular file: a pipe is not waited on, nor a device opened.
std::optional<std::string> readWholeFile(const std::string& path);

/// The lines of a text, each with its newline if it has one. A line longer than `longest` comes in pieces, as from
/// fgets with a buffer one byte larger.
std::vector<std::string_view> linesOf(std::string_view text, size_t longest = std::string_view::npos);

/// The names in a directory, without "." and ".."; none when it cannot be opened.
std::vector<std::string> namesIn(const std::string& directory);

/// Creates or truncates the file. False unless all of `contents` reached the disk.
[[nodiscard]] bool writeWholeFile(const std::string& path, std::string_view contents);

/// What must stand between a text and a further line.
inline std::string missingNewline(std::string_view text) { return text.empty() || text.ends_with('\n') ? "" : "\n"; }

/// Adds a line that the text did not have, without joining it to a last line that lacks its newline.
void appendLine(std::string& text, std::string_view line);

/// The text with `line` in place of every line that `matches`, or appended when none does. Lines longer than
/// `longest` count in pieces, as linesOf gives them.
std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest);

enum class Wait { UntilFree, NotAtAll };

/// An exclusive flock of the whole file, which belongs to the open file: threads of one process that each opened it
/// exclude each other as processes do. A signal does not end the wait.
[[nodiscard]] bool lockWholeFile(int descriptor, Wait wait = Wait::UntilFree);
[[nodiscard]] bool unlockWholeFile(int descriptor);

/// Creates the file if need be. When the disk has no room for all of `text`, none of it stays.
[[nodiscard]] bool appendToFile(const std::string& path, std::string_view text);

/// Who may open a lock of a file that only its owner changes.
inline constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

/// Opens a lock file as every lock of the libraries is opened. Whoever holds a lock stops every one who waits for it,
/// so it is opened only as a regular file and never through a link, and only when it is a lock of the libraries' own:
/// an empty file of one name, of the writer's. What is missing is made for its owner alone, with the owner's part of
/// `mode`, which its maker may widen within `mode` once it knows who may have it; one that lets more than `mode` does
/// is narrowed to it. `made` tells whether this call made it. Empty when there is no such lock to be had.
Descriptor openLockFile(const std::string& name, mode_t mode, bool* made = nullptr);

/// Whether `name` still leads to the open file. A clean-up may remove a lock, and the next writer then makes another
/// and takes that: one that holds the removed one keeps nobody out any more.
bool stillNamed(int descriptor, const std::string& name);

/// Writes `temporary` and renames it over `path`, and is done when the folder, and so the rename, reached the disk.
/// `temporary` is made anew: whatever was at its name, a link too, is removed first and nothing is written through it,
/// but for the work file of a writer that is still on its way to the rename, which holds a flock on it until then:
/// the replacement then fails (changeSharedFile waits for that writer and makes its change again).
/// The new file gets the owner, group and mode of `path`, or, when there is none, the writer's with DEFFILEMODE less
/// the umask. A writer that may not give it that owner and group (one that is not root, and a file that is not its own
/// or of a group that is not its) fails. After a failure before the rename `path` is as it was and `temporary` is
/// gone; after a failure to synchronise the folder the new text is in place, though a power loss may undo it. Callers
/// keep other writers of the same temporary away. The new file gets the extended attributes of `path` too, its access
/// ACL among them; where the file system refuses that ACL, the owning group gets no more than the ACL gave it, and the
/// users and groups that it named lose their access, so that nobody gains a right.
[[nodiscard]] bool replaceFile(const std::string& path, std::string_view contents, const std::string& temporary);

/// The same under a lock of its own (`path` followed by ".lock", as changeSharedFile's, which only the writer may
/// open), with the work name `path` followed by ".%": what a crash leaves there the next replacement removes.
[[nodiscard]] bool replaceFile(const std::string& path, std::string_view contents);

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
    Busy,     ///< Another held the lock until the change gave up, and the change was not asked.
    Failed,   ///< The change failed, with `status`.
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

/// Where the text of `path` lives: the path itself, or the end of the links that start there, each relative one taken
/// from the folder of its link, with the links and dot-dots of its folders resolved, so that two names of one file
/// give one path. That end need not exist. None for a loop of links or a link that cannot be read.
std::optional<std::string> linkedPath(const std::string& path);

/// Changes a file that other threads and processes read and change too. When the path is a link, the change goes to
/// the file it leads to (linkedPath), and the link stays. Under a lock that every such change takes, beside that file,
/// it reads the file (created empty with `mode` when missing), writes the change to the work file, which is the file's
/// path followed by ".%", and renames that over it as replaceFile does. A new text that is the old one keeps the file
/// as it is. Readers take no lock: they see one whole version or the next. Done once the change is on the disk;
/// NotDurable when the new text is in place but may not outlive a power loss; any other end leaves the old text in
/// place. A path that leads to anything but a regular file (a device, a pipe, a socket, a folder) is neither waited on
/// nor replaced: it ends NotRead, with nothing made beside it.
///
/// The lock is the file's path followed by ".lock", opened by openLockFile with kOwnerOnly here and with SharedFile's
/// `lockMode` below: whoever may open it may stop every writer of the file, so a class of users that may not write the
/// file (a group that is not the file's counts as such) gets no access to the lock either, and a lock that gives it
/// some is narrowed. A lock that a clean-up removes is taken anew, and a change that was under way when it went is
/// made again under the new one: `change` may be asked more than once, each time of the text then read. Two writers
/// that the removal let in at once meet at the work name, which only one at a time holds, and a writer renames only
/// while the file is still the one whose text it read. A pass that raced leaves the file and its backup as they
/// were; after a bounded number of them the change ends NotWritten.
[[nodiscard]] ChangeResult changeSharedFile(const std::string& path, mode_t mode, const FileChange& change);

/// Asked while another holds the lock of a shared file, every 20 ms: true ends the wait, and the change ends Busy.
/// Without one, a change waits until the lock is free.
using GiveUp = std::function<bool()>;

/// Takes the lock only when it is free at once.
inline bool atOnce() { return true; }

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
  /// A new backup gets the owner, group, mode and extended attributes of the file that it keeps, and one that is there
  /// keeps its own.
  std::string backup;
  GiveUp givesUp;
};

/// changeSharedFile of `file.path`, with the lock's mode, the creation, the backup and the wait that `file` gives.
[[nodiscard]] ChangeResult changeSharedFile(const SharedFile& file, const FileChange& change);

}  // namespace hbarm
