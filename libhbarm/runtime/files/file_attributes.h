// A file's extended attributes, its access ACL among them, carried to the file that takes its place, and whom its
// mode and that ACL let write it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

/// Whom the kernel lets write a file: its owner, group and mode, and its access ACL where it has one, read together.
class WriteRights {
 public:
  /// Of the open file of status `status`.
  WriteRights(int descriptor, const struct stat& status);
  /// Of the file of status `status` whose access ACL, as the kernel keeps it, is `acl`; none where it has none.
  WriteRights(const struct stat& status, std::optional<std::string_view> acl);
  /// Of what `path` leads to now; none where nothing is there.
  static std::optional<WriteRights> at(const std::string& path);

  const struct stat& status() const { return status_; }

  /// Whether the kernel lets `user`, a member of all, some or none of `groups`, write the file, or lets them give
  /// themselves the right, as its owner may. It asks in turn: the owner; a user whom an entry of the ACL names, by
  /// that entry within the mask, and nothing else; one of the groups, the owning one or one that an entry names,
  /// whose entry within the mask lets write; everybody's. Without an ACL the group's bits are the owning group's
  /// entry. An ACL that cannot be read or makes no sense lets anybody in. Root and the rights of a process are the
  /// caller's to judge.
  bool letsWrite(uint64_t user, std::span<const uint64_t> groups) const;
  /// Whether a group may write the file where its users may not otherwise: else letsWrite needs no groups.
  bool letsAGroupWrite() const;

 private:
  struct Entry {
    uint16_t tag;
    uint16_t permissions;
    uint32_t id;
  };

  void take(std::optional<std::string_view> acl);
  /// The entry's right to write, within the mask where it is one that the mask limits.
  bool writes(const Entry& entry) const;

  struct stat status_ {};
  bool unreadable_ = false;
  /// The ACL's, or the mode's three where there is none.
  std::vector<Entry> entries_;
  uint16_t mask_ = 7;
};

}  // namespace hbarm
