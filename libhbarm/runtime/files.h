// Whole files: reading one, its lines, and the locks and names by which writers of shared files keep each other out.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

/// What is left to read of an open file, when it is a regular file.
std::optional<std::string> readRest(int descriptor);

/// Some file systems have nothing to synchronise and say so with EINVAL.
bool synchronised(int descriptor);

/// The lines of a text, each with its newline if it has one. A line longer than `longest` comes in pieces, as from
/// fgets with a buffer one byte larger.
std::vector<std::string_view> linesOf(std::string_view text, size_t longest = std::string_view::npos);

/// The names in a directory, without "." and ".."; none when it cannot be opened.
std::vector<std::string> namesIn(const std::string& directory);

/// What must stand between a text and a further line.
inline std::string missingNewline(std::string_view text) { return text.empty() || text.ends_with('\n') ? "" : "\n"; }

/// Adds a line that the text did not have, without joining it to a last line that lacks its newline.
void appendLine(std::string& text, std::string_view line);

/// The text with `line` in place of every line that `matches`, or appended when none does. Lines longer than
/// `longest` count in pieces, as linesOf gives them.
std::string withLine(std::string_view text, std::string_view line,
                     const std::function<bool(std::string_view line)>& matches, size_t longest);

enum class Wait { UntilFree, NotAtAll };

/// Asked while another holds the lock of a shared file, or the claim of its work name, every 20 ms: true ends the wait,
/// and the change ends Busy. Without one, a change waits until the lock and the claim are free.
using GiveUp = std::function<bool()>;

/// Takes the lock only when it is free at once.
inline bool atOnce() { return true; }

/// An exclusive flock of the whole file, which belongs to the open file: threads of one process that each opened it
/// exclude each other as processes do. A signal does not end the wait.
[[nodiscard]] bool lockWholeFile(int descriptor, Wait wait = Wait::UntilFree);
[[nodiscard]] bool unlockWholeFile(int descriptor);

/// Creates the file if need be. When the disk has no room for all of `text`, none of it stays.
[[nodiscard]] bool appendToFile(const std::string& path, std::string_view text);

/// Who may open a lock of a file that only its owner changes.
inline constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

/// Makes a file that is not there yet, never through a link at its name, open for `access` (O_RDONLY, O_WRONLY or
/// O_RDWR), with `mode` and without the ACL that its folder's default ACL would give it: what the libraries make lets
/// in nobody whom its mode does not name. Empty, with errno, when it cannot be made so; one that keeps that ACL is
/// removed again.
Descriptor makeNewFile(const std::string& name, int access, mode_t mode);

/// Who may open the lock of `file`, whose group is `lockGroup`: within `mode`, its owner, its group where that is the
/// file's and may write the file, and the others where they may write it. A file that is not there yet (a zeroed
/// status) lets in the owner alone.
mode_t lockModeFor(const struct stat& file, gid_t lockGroup, mode_t mode);

/// Whether the lock open at `descriptor`, of status `lock`, lets in no more than `mode` does: a wider mode, or an
/// ACL, which no lock of the libraries' has, may have let in whoever now holds it.
bool lockFits(int descriptor, const struct stat& lock, mode_t mode);

/// Opens a lock file as every lock of the libraries is opened (runtime/work_files.h): only a regular file, never
/// through a link, and only a lock of the libraries' own, an empty file of one name of the writer's user. What is
/// missing is made for its owner alone, with the owner's part of `mode`, which its maker may widen within `mode` once
/// it knows who may have it. `made` tells whether this call made it. Empty when there is no such lock to be had.
Descriptor openLockFile(const std::string& name, mode_t mode, bool* made = nullptr);

/// Whether two statuses are of one file.
bool sameFile(const struct stat& one, const struct stat& other);

/// Removes `name` only while it leads to the file of status `looked`: another writer may have put its own at the name
/// since it was looked at. What stands there is moved aside first, under a name of its own, and put back when it turns
/// out to be another file. True once the name no longer leads to that file, whoever took it away; false with errno
/// where it stays, and for a folder, which is never removed.
bool removeLookedAt(const std::string& name, const struct stat& looked);

/// Whether `name` still leads to the open file. A clean-up may remove a lock, and the next writer then makes another
/// and takes that: one that holds the removed one keeps nobody out any more.
bool stillNamed(int descriptor, const std::string& name);

/// Where the text of `path` lives: the path itself, or the end of the links that start there, each relative one taken
/// from the folder of its link, with the links and dot-dots of its folders resolved, so that two names of one file
/// give one path. That end need not exist. None for a loop of links or a link that cannot be read.
std::optional<std::string> linkedPath(const std::string& path);

}  // namespace hbarm
