// Where a rename cannot refuse to replace, what a writer moved aside and puts back gets its name again by a second
// one, and has two for a moment: a writer that meets a lock or a work file so is behind a held one, neither behind a
// broken one nor free to remove it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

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

const std::string kLock = kData + ".lock";

/// How the file system refuses a rename that may not replace: as one that cannot refuse to replace, or as a kernel
/// without renameat2.
class PutBack : public testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Each, PutBack, testing::Values(EINVAL, ENOSYS),
                         [](const auto& row) { return std::string(row.param == EINVAL ? "Einval" : "Enosys"); });

// A change removes the older release's lock, open to all, that it holds, and another writer's held lock takes the name
// in between: that one goes back, and a third change that opens it while it has its aside name besides waits for its
// holder, here giving up at once, and never fails. Once the holder let go, the first change takes that lock.
TEST_P(PutBack, ALockIsWaitedForWhileItHasItsAsideNameToo) {
  writeFile(kData, "old\n");
  writeFile(kLock, "");
  setMode(kLock, 0644);
  std::unique_ptr<ChildProcess> other;
  bool placed = false;  // Once.
  ino_t others = 0;
  std::optional<ChangeResult> third;
  ChangeResult first;
  {
    const NoReplaceRefused refused(GetParam());
    const BeforeFileCalls putting([&](std::string_view call, const std::string& path, size_t) {
      const bool aside = path.starts_with(kLock + ".gone.");
      if (!placed && call == "rename" && aside) {
        placed = true;
        fs::remove(kLock);
        other = holdStopped(kLock);
        others = statusOf(kLock).st_ino;
      } else if (other && !third && call == "unlink" && aside && statusOf(kLock).st_nlink == 2) {
        // This thread's calls in here are not told again.
        third = changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine);
        other.reset();
      }
    });
    first = changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine);
  }
  ASSERT_TRUE(third) << "nothing was put back by a second name";
  EXPECT_EQ(third->end, ChangeResult::End::Busy);
  EXPECT_EQ(first.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  const struct stat lock = statusOf(kLock);
  EXPECT_EQ(std::tuple(lock.st_ino, lock.st_nlink), std::tuple(others, 1u));
}

// The same befalls another writer's held work file, which the change puts back where it meant to remove what a killed
// writer left: a third change that a clean-up of the lock and the claim lets in to the work name meanwhile waits for
// its holder, and never removes it.
TEST_P(PutBack, AWorkFileIsWaitedForWhileItHasItsAsideNameToo) {
  const std::string work = kData + ".%";
  writeFile(kData, "old\n");
  writeFile(work, "cut");
  std::unique_ptr<ChildProcess> other;
  bool placed = false;  // Once.
  ino_t others = 0;
  std::optional<ChangeResult> third;
  ino_t afterTheThird = 0;
  ChangeResult first;
  {
    const NoReplaceRefused refused(GetParam());
    const BeforeFileCalls putting([&](std::string_view call, const std::string& path, size_t) {
      const bool aside = path.starts_with(work + ".gone.");
      if (!placed && call == "rename" && aside) {
        placed = true;
        fs::remove(work);
        other = holdStopped(work);
        others = statusOf(work).st_ino;
      } else if (other && !third && call == "unlink" && aside && statusOf(work).st_nlink == 2) {
        fs::remove(kLock);
        fs::remove(work + ".claim");
        third = changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine);
        afterTheThird = statusOf(work).st_ino;
        other.reset();
      }
    });
    first = changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine);
  }
  ASSERT_TRUE(third) << "nothing was put back by a second name";
  EXPECT_EQ(third->end, ChangeResult::End::Busy);
  EXPECT_EQ(afterTheThird, others) << "the held work file was removed";
  EXPECT_EQ(first.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
}

}  // namespace
}  // namespace test
