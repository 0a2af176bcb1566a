// Whom the kernel lets write a shared file is a writer of it, whether its mode or an entry of its access ACL lets them
// in: their hold of the file's lock is waited for, since an older release of theirs writes the file in place once it
// lets go, and would undo a change made beside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <optional>
#include <vector>

#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "shared_data.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"

namespace test {
namespace {

using namespace hbarm;

const std::string kLock = kData + ".lock";

/// A group of which the host's group file makes the other user a member, beside their own.
constexpr uint32_t kTheirFurtherGroup = 50;

/// What the file, of root's and root's group, lets the other user do, and whether that makes them a writer of it.
struct Rights {
  const char* name;
  mode_t mode;
  std::vector<AclEntry> acl;  ///< None: the file has no access ACL.
  bool writes;
};

void PrintTo(const Rights& rights, std::ostream* out) { *out << rights.name; }

constexpr AclEntry kOwner{AclEntry::kOwner, 6};
constexpr AclEntry kOwningGroup{AclEntry::kOwningGroup, 4};
constexpr AclEntry kMask{AclEntry::kMask, 6};
constexpr AclEntry kOthers{AclEntry::kOthers, 4};

const Rights kRights[] = {
    {"ANamedUserEntry", 0664, {kOwner, {AclEntry::kUser, 6, kOtherUser}, kOwningGroup, kMask, kOthers}, true},
    {"ANamedGroupEntryOfTheirs",
     0664,
     {kOwner, kOwningGroup, {AclEntry::kGroup, 6, kOtherGroup}, kMask, kOthers},
     true},
    {"ANamedGroupEntryOfAFurtherGroupOfTheirs",
     0664,
     {kOwner, kOwningGroup, {AclEntry::kGroup, 6, kTheirFurtherGroup}, kMask, kOthers},
     true},
    // The mask takes the write from every named entry.
    {"ANamedUserEntryBeyondTheMask",
     0644,
     {kOwner, {AclEntry::kUser, 6, kOtherUser}, kOwningGroup, {AclEntry::kMask, 4}, kOthers},
     false},
    // The kernel asks the user's own entry first, and their groups only where there is none.
    {"ANamedUserEntryThatOnlyReadsBesideAGroupThatWrites",
     0664,
     {kOwner,
      {AclEntry::kUser, 4, kOtherUser},
      kOwningGroup,
      {AclEntry::kGroup, 6, kTheirFurtherGroup},
      kMask,
      kOthers},
     false},
    {"NoAclNorGroupWriteBit", 0644, {}, false},
};

class LockHeldByThem : public WithOtherUser<testing::Test>, public testing::WithParamInterface<Rights> {};

INSTANTIATE_TEST_SUITE_P(Each, LockHeldByThem, testing::ValuesIn(kRights), testing::PrintToStringParamName());

/// A look at who holds a flock begins by opening /proc.
bool isLook(std::string_view call, const std::string& path) { return call == "open" && path == "/proc"; }

// The other user holds the older release's lock, open to all, of a file that the row lets them write or not. A writer
// is waited for through the looks and lets go once root's change has looked at it twice, which would have removed their
// lock by then; one who may not write holds root up no longer than the first look.
TEST_P(LockHeldByThem, IsWaitedForWhereTheFileLetsThemWrite) {
  const Rights& rights = GetParam();
  writeFile("/etc/group", "root:x:0:\nvisitor:x:1000:\nstaff:x:50:visitor\n");
  writeFile(kData, "old\n");
  setMode(kData, rights.mode);
  if (!rights.acl.empty()) {
    const std::string acl = aclOf(rights.acl);
    ASSERT_EQ(setxattr(kData.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(modeOf(kData), rights.mode) << "the mask shows as the group's bits";
  }
  writeFile(kLock, "");
  setMode(kLock, 0644);
  const ino_t theirs = statusOf(kLock).st_ino;
  HeldUntilLetGo holder(kLock, HeldUntilLetGo::By::TheOtherUser);
  int looks = 0;
  bool letThemGo = false;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      if (letThemGo || !isLook(call, path) || ++looks <= 2) return;
      EXPECT_EQ(statusOf(kLock).st_ino, theirs) << "their lock was removed";
      EXPECT_EQ(readFile(kData), "old\n") << "the change went on beside them";
      letThemGo = true;
      holder.letGo();
      EXPECT_EQ(holder.wait(), 0);
    });
    ASSERT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  EXPECT_EQ(letThemGo, rights.writes) << (rights.writes ? "the change did not wait" : "the change waited for them");
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  if (!rights.writes) {
    EXPECT_EQ(looks, 1);
  }
  holder.letGo();
}

}  // namespace
}  // namespace test
