// A writer holds the claim of a shared file's work name from its making until its work file is renamed: what another
// writer that meets it does, and what the holder renames.
#include <filesystem>

#include "runtime/files/shared_files.h"
#include "shared_data.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/lock_holder.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

/// Adds "mine" to whatever the file holds.
/// Puts `text` in place at `path` by a rename, as another writer does.
void renameIn(const std::string& path, std::string_view text) {
  writeFile(path + ".theirs", text);
  fs::rename(path + ".theirs", path);
}

// A writer at work holds the claim of the work name, as one does whose lock a clean-up removed: a change that may wait
// waits for it, and once it let go, after its own change, makes this one of the text then read.
TEST(Claims, AChangeWaitsForTheHolderOfTheClaimAndThenReadsAgain) {
  writeFile(kData, "old\n");
  const std::string claim = std::string(kData) + ".%.claim";
  auto holder = holdStopped(claim);
  bool tried = false;
  ChangeResult changed;
  {
    const BeforeFileCalls hook([&](std::string_view call, const std::string& path, size_t) {
      // A flock of the claim that follows the one that found it held is the wait for it.
      const bool atTheClaim = call == "flock" && path == claim;
      if (std::exchange(tried, atTheClaim) && atTheClaim && holder) {
        renameIn(kData, "held\n");
        holder.reset();
      }
    });
    changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  }
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "held\nmine\n");
}

// A claim is a writer's only once it has its flock and the name still leads to it: another writer that looked in
// between took it for one left behind, removed it and holds its own, which this one must not go on beside.
TEST(Claims, AWriterWhoseClaimWasTakenBeforeItsFlockMeetsTheOneInItsPlace) {
  writeFile(kData, "old\n");
  const std::string claim = std::string(kData) + ".%.claim";
  std::unique_ptr<ChildProcess> other;
  ChangeResult changed;
  {
    const BeforeFileCalls hook([&](std::string_view call, const std::string& path, size_t) {
      if (other || call != "flock" || path != claim) return;
      fs::remove(claim);
      other = holdStopped(claim);
    });
    changed = changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine);
  }
  ASSERT_TRUE(other);
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(readFile(kData), "old\n");
}

// Only the holder of the claim renames a work file, but a writer of an older release, or anything else that comes in
// at the work name, may put another file there: that is never renamed in, and the change is made again over it.
TEST(Claims, AChangeRenamesOnlyTheWorkFileItWrote) {
  writeFile(kData, "old\n");
  const std::string work = std::string(kData) + ".%";
  bool swapped = false;
  ChangeResult changed;
  {
    const BeforeFileCalls hook([&](std::string_view call, const std::string& path, size_t) {
      if (swapped || call != "fsync" || path != work) return;
      swapped = true;
      renameIn(work, "another's\n");
    });
    changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  }
  ASSERT_TRUE(swapped);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
}

// Another writer that looks at the work name may move what stands there aside, and keep it there where yet another
// took the name before it could be put back: a rename that finds no work file then is a race, the change is made
// again, and the writer removes the one that was kept, which it alone knows.
TEST(Claims, AChangeWhoseWorkFileWasKeptAsideIsMadeAgainAndRemovesIt) {
  writeFile(kData, "old\n");
  const std::string work = std::string(kData) + ".%";
  const std::string aside = work + ".gone.0123456789abcdef";
  bool moved = false;
  ChangeResult changed;
  {
    const BeforeFileCalls hook([&](std::string_view call, const std::string& path, size_t) {
      if (moved || call != "rename" || path != kData) return;
      moved = true;
      fs::rename(work, aside);
    });
    changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  }
  ASSERT_TRUE(moved);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  EXPECT_FALSE(exists(aside));
}

}  // namespace
}  // namespace test
