// Names and the files they lead to: whether a name still leads to the file that was looked at, removing it only
// then, and where the links of a path end.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "base/file.h"

namespace hbarm {

/// The names in a directory, without "." and ".."; none when it cannot be opened.
std::vector<std::string> namesIn(const std::string& directory);

/// Removes `name` only while it leads to the file of status `looked`: another writer may have put its own at the name
/// since it was looked at. What stands there is moved aside first, to "NAME.gone." and a random suffix that nobody can
/// take first, and put back when it turns out to be another file, never over what took the name meanwhile: that one
/// stays, and the other is kept aside. True once the name no longer leads to that file, whoever took it away; false
/// with errno where it stays, and for a folder, which is never removed.
bool removeLookedAt(const std::string& name, const struct stat& looked);

/// Whether the regular file of status `named`, found at `name` with a second name, has that name only from a put-back
/// (removeLookedAt) where a rename cannot refuse to replace: its other name is one of the aside names of `name`, or it
/// has only the one by now. Whoever else made a second name of it linked a file that has a name elsewhere.
bool namedAsideBesides(const std::string& name, const struct stat& named);

/// Removes what writers that ended between a move aside from one of `names` and its removal left at the aside name,
/// this release's or an older one's ("NAME.gone.PID.N"): only what is the caller's own user's and no folder, a link
/// without following it, and a regular file only while nobody holds its flock. An older release's is left while a
/// process has its number, since that writer may be between its rename and its unlink, whose failure would fail its
/// change; a number taken again by another only keeps it longer.
void removeLeftAsides(const std::vector<std::string>& names);

/// Removes the file of status `looked` where another writer moved it aside from `name` and kept it there, since what
/// took the name meanwhile could not be replaced: for its holder, who knows it by its status.
void removeKeptAside(const std::string& name, const struct stat& looked);

/// Whether `name` still leads to the open file. A clean-up may remove a lock, and the next writer then makes another
/// and takes that: one that holds the removed one keeps nobody out any more.
bool stillNamed(int descriptor, const std::string& name);

/// Where the text of `path` lives: the path itself, or the end of the links that start there, each relative one taken
/// from the folder of its link, with the links and dot-dots of its folders resolved, so that two names of one file
/// give one path. That end need not exist. None for a loop of links or a link that cannot be read.
std::optional<std::string> linkedPath(const std::string& path);

}  // namespace hbarm
