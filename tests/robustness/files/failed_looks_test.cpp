// A look at a file's status or ACL that fails, as on a broken disk, is never taken for the answer that lets more in.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <atomic>
#include <filesystem>

#include "runtime/files/flocks.h"
#include "runtime/files/new_files.h"
#include "runtime/files/shared_files.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

constexpr char kFolder[] = "/tmp/shared";
constexpr char kData[] = "/tmp/shared/data";

// A file made in a folder with a default ACL keeps it only where it cannot be taken off, and is then not made at all:
// nothing is left at its name for the users that the ACL names to open.
TEST(FailedLooks, AMadeFileWhoseAclCannotBeTakenOffIsNotMade) {
  struct Case {
    const char* what;
    const char* failing;
  };
  const Case cases[] = {
      {"its ACL cannot be read", "fgetxattr"},
      {"its ACL cannot be taken off", "fremovexattr"},
  };
  fs::create_directories(kFolder);
  // Elsewhere the simulated host maps root alone.
  const std::string acl = aclNaming(whyNoOtherUser().empty() ? kOtherUser : 0);
  ASSERT_EQ(setxattr(kFolder, "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove(kData);
    Descriptor made;
    {
      const FailingLooks failing(
          [&](std::string_view call, const std::string& path) { return call == row.failing && path == kData; });
      made = makeNewFile(kData, O_WRONLY, 0600);
    }
    EXPECT_FALSE(made);
    EXPECT_FALSE(fs::exists(fs::symlink_status(kData)));
  }
}

// A lock that was there is judged by its status before the change goes on: where that cannot be had, the lock may let
// in anybody, and the change fails with the file as it was.
TEST(FailedLooks, AFoundLockWhoseStatusCannotBeHadIsNotTakenForHeld) {
  writeFile(kData, "old");
  const std::string lock = std::string(kData) + ".lock";
  ASSERT_TRUE(changeSharedFile(kData, DEFFILEMODE, FileChange::toText("found")));
  ASSERT_TRUE(fs::exists(lock));
  bool read = false;
  bool failed = false;
  ChangeResult changed;
  {
    const BeforeFileCalls reads([&](std::string_view call, const std::string& path, size_t) {
      read = read || (call == "read" && path == kData);
    });
    // The first look at the lock once the file is read is the one that judges it.
    const FailingLooks failing([&](std::string_view call, const std::string& path) {
      if (!read || failed || call != "fstat" || path != lock) return false;
      failed = true;
      return true;
    });
    changed = changeSharedFile(kData, DEFFILEMODE, FileChange::toText("new"));
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(changed.end, ChangeResult::End::NotWritten);
  EXPECT_EQ(readFile(kData), "found");
}

using FailedLooksOfAHold = WithOtherUser<testing::Test>;

// The other user holds an older release's lock, open to all, which a look would find theirs and replace: where the
// lock's status cannot be had once the change waits, whose hold it is cannot be told, and the change waits for it.
TEST_F(FailedLooksOfAHold, AHeldLockWhoseStatusCannotBeHadIsWaitedFor) {
  fs::create_directories(kFolder);
  writeFile(kData, "old");
  const std::string lock = std::string(kData) + ".lock";
  writeFile(lock, "");
  setMode(lock, 0644);
  const ino_t theirs = statusOf(lock).st_ino;
  HeldUntilLetGo holder(lock, HeldUntilLetGo::By::TheOtherUser);
  std::atomic<bool> waiting = false;
  const GiveUp givesUp = [&waiting, waited = afterPausing(1100ms)] {
    waiting = true;
    return waited();
  };
  ChangeResult changed;
  {
    const FailingLooks failing(
        [&](std::string_view call, const std::string& path) { return waiting && call == "fstat" && path == lock; });
    changed = changeSharedFile(SharedFile{.path = kData, .givesUp = givesUp}, FileChange::toText("new"));
  }
  holder.letGo();
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(statusOf(lock).st_ino, theirs);
  EXPECT_EQ(readFile(kData), "old");
}

}  // namespace
}  // namespace test
