// A file's extended attributes, its access ACL among them, carried to the file that takes its place.
#pragma once

#include <sys/types.h>

#include <optional>

namespace hbarm {

/// Gives `to` the extended attributes of `from` and no others, and answers the mode that `to` may then get of `mode`:
/// that mode, unless `from` had an access ACL that `to` could not take. None where `to` keeps an access ACL that
/// `from` does not have, as one that its folder gave it. The plain mode shows the ACL's mask as the group's, and
/// would give the owning group what the mask lets the named users and groups have: it then keeps only the owning
/// group's own share. Other attributes that the file system refuses give no rights and are passed over.
std::optional<mode_t> copyAttributes(int from, int to, mode_t mode);

/// Whether the open file has an access ACL, which gives more than its mode shows: the users and groups that it names
/// may open the file within its mask, and its group bits are that mask. One that cannot be read is taken to be there.
bool hasAccessAcl(int descriptor);

/// Takes from a file just made the access ACL that its folder's default ACL gave it, and gives the owning group no more
/// than that ACL did. False where one stays.
bool dropFolderAcl(int descriptor);

}  // namespace hbarm
