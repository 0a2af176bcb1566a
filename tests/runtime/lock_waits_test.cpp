/*
 * Checks which makers of a name beside a file count as other users who may write that file. Each
 * row of a table gives the maker's uid, the file's owner, group and mode, and perhaps an access
 * ACL; one parameterised test turns the row into two stat records and compares the answer with the
 * row's.
 */
#include "runtime/files/lock_waits.h"

#include <sys/stat.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "support/host_files.h"
#include "support/host_test.h"

namespace test {
namespace {

/// Who made what stands at a name beside a file, and what the file lets them do.
struct Maker {
  const char* who;
  // Goes in as the owner of the name beside the file. No group is passed with it, so the maker's
  // groups have to be looked up from this uid.
  uid_t maker;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool writes;
  // Without a value the mode alone decides. With one, the entries decide, since the group bits of
  // the mode then show the mask: 0664 with an owning group's entry of 4 and a mask of 6 gives that
  // group 4 & 6 = 4, which is no right to write.
  std::optional<std::string> acl = std::nullopt;  ///< The file's access ACL.
};

// GoogleTest finds this by its argument type and names a failing row by its text instead of its
// bytes.
void PrintTo(const Maker& maker, std::ostream* out) { *out << maker.who; }

// The second number holds permission bits as in a mode: 4 reads, 2 writes, so 6 does both.
constexpr AclEntry kOwner{AclEntry::kOwner, 6};
constexpr AclEntry kOwningGroupReads{AclEntry::kOwningGroup, 4};
constexpr AclEntry kMask{AclEntry::kMask, 6};
// Limits named users, named groups and the owning group. A named user's 6 under this mask leaves 6
// & 4 = 4, so the write is refused; the entry for others is not limited.
constexpr AclEntry kMaskReads{AclEntry::kMask, 4};
constexpr AclEntry kOthersRead{AclEntry::kOthers, 4};

std::string acl(std::initializer_list<AclEntry> entries) { return aclOf(std::span(entries.begin(), entries.size())); }

// The visitor (1000) is a member of three groups beside its own, the one that matters last; 1001 has no passwd entry.
const Maker kMakers[] = {
    {"the file's owner", 1000, 1000, 0, 0600, true},
    {"one whom everybody's bit lets in", 1000, 0, 0, 0666, true},
    {"a member of the file's group through its own group", 1000, 0, 1000, 0664, true},
    {"a member of the file's group through a further group", 1000, 0, 50, 0664, true},
    {"one outside the group whose bit lets in", 1000, 0, 0, 0664, false},
    {"a member of a group whose bit does not let in", 1000, 0, 50, 0644, false},
    {"a user without a passwd entry", 1001, 0, 0, 0664, false},
    {"root, whose writer is one of ours", 0, 1000, 1000, 0666, false},
    // The plain mode shows the mask as the group's bits.
    {"one whom a named user's entry lets in", 1000, 0, 0, 0664, true,
     acl({kOwner, {AclEntry::kUser, 6, 1000}, kOwningGroupReads, kMask, kOthersRead})},
    {"one whose named user's entry lets in beyond the mask", 1000, 0, 0, 0644, false,
     acl({kOwner, {AclEntry::kUser, 6, 1000}, kOwningGroupReads, kMaskReads, kOthersRead})},
    {"one whose named user's entry only reads, beside a group's entry of theirs that writes", 1000, 0, 0, 0664, false,
     acl({kOwner, {AclEntry::kUser, 4, 1000}, kOwningGroupReads, {AclEntry::kGroup, 6, 52}, kMask, kOthersRead})},
    {"a member of a named group whose entry lets in", 1000, 0, 0, 0664, true,
     acl({kOwner, kOwningGroupReads, {AclEntry::kGroup, 6, 52}, kMask, kOthersRead})},
    {"a member of a named group whose entry lets in beyond the mask", 1000, 0, 0, 0644, false,
     acl({kOwner, kOwningGroupReads, {AclEntry::kGroup, 6, 52}, kMaskReads, kOthersRead})},
    {"one outside the named group whose entry lets in", 1000, 0, 0, 0664, false,
     acl({kOwner, kOwningGroupReads, {AclEntry::kGroup, 6, 53}, kMask, kOthersRead})},
    {"a member of the file's group whose entry lets in", 1000, 0, 50, 0664, true,
     acl({kOwner, {AclEntry::kOwningGroup, 6}, {AclEntry::kGroup, 4, 53}, kMask, kOthersRead})},
    {"a member of the file's group whose bits show the mask, not its entry", 1000, 0, 50, 0664, false,
     acl({kOwner, kOwningGroupReads, {AclEntry::kGroup, 6, 53}, kMask, kOthersRead})},
    {"one whom everybody's entry lets in, which the mask does not limit", 1000, 0, 0, 0646, true,
     acl({kOwner, kOwningGroupReads, {AclEntry::kGroup, 4, 53}, kMaskReads, {AclEntry::kOthers, 6}})},
    {"one beside an ACL that makes no sense, which may let in anybody", 1000, 0, 0, 0644, true, std::string("\1\0")},
};

class AnotherWriter : public HostTest, public testing::WithParamInterface<Maker> {};

INSTANTIATE_TEST_SUITE_P(Each, AnotherWriter, testing::ValuesIn(kMakers));

TEST_P(AnotherWriter, IsAnotherUserWhomTheFileLetsWrite) {
  // Group 50 is listed last for the visitor, so a search that stops at an earlier membership
  // misses it. The ACL rows use 52, of which the visitor is a member, and 53, which has no line
  // here.
  writeFile("/etc/group", "root:x:0:\nvisitor:x:1000:\nfirst:x:51:visitor\nsecond:x:52:visitor\nstaff:x:50:visitor\n");
  const Maker& row = GetParam();
  // Only the uid is filled in; the rest stays zero, so the answer can rest on nothing else about
  // the name.
  struct stat named {};
  named.st_uid = row.maker;
  struct stat file {};
  file.st_uid = row.owner;
  file.st_gid = row.group;
  file.st_mode = S_IFREG | row.mode;
  EXPECT_EQ(hbarm::ofAnotherWriter(named, hbarm::WriteRights(file, row.acl)), row.writes);
}

}  // namespace
}  // namespace test
