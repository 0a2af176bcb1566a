// What stands beside a shared file, its lock, the claim of its work name and its work file, is judged by who holds it
// and not by its mode: a writer of the file is waited for, one who may not write it holds up no change.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <tuple>
#include <vector>

#include "runtime/files/file_names.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/whole_files.h"
#include "shared_data.h"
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

const std::string kClaim = kData + ".%.claim";

/// A change that gives up at once where another holds what it needs.
ChangeResult addMineAtOnce() { return changeSharedFile(SharedFile{.path = kData, .givesUp = atOnce}, kAddMine); }

/// Whether another holds the flock of what stands at `path`.
bool heldByAnother(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return file && !lockWholeFile(file.get(), Wait::NotAtAll);
}

/// What a writer of root's holds beside kData while it makes its change, each made with the file's mode, as an older
/// release makes them.
struct Held {
  const char* name;
  std::vector<std::string> suffixes;
  /// The process that took the flocks passed them on to a child and ended.
  bool passedOn;
};

void PrintTo(const Held& held, std::ostream* out) { *out << held.name; }

const Held kHeld[] = {
    {"OlderReleasesLockAndWorkFile", {".lock", ".%"}, false},
    // With the lock and the claim removed by a clean-up.
    {"WorkFileOfTheFilesMode", {".%"}, false},
    {"WorkFileOfAHolderThatDidNotTakeIt", {".%"}, true},
};

class WritersHolding : public testing::TestWithParam<Held> {
 protected:
  /// Takes the names, writes its change to the work file, and once `go` is sent renames that over the file and sends
  /// `renamed`.
  std::unique_ptr<ChildProcess> startWriter() {
    return std::make_unique<ChildProcess>([this] {
      umask(0);
      std::vector<Descriptor> files;
      for (const std::string& suffix : held.suffixes) {
        Descriptor file(open((kData + suffix).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (!file || !lockWholeFile(file.get())) return 1;
        if (suffix == ".%" && !writeAll(file.get(), "old\nolder\n")) return 1;
        files.push_back(std::move(file));
      }
      const auto renames = [this] {
        ready.send();
        if (!go.await()) return 1;
        const bool moved = std::rename((kData + ".%").c_str(), kData.c_str()) == 0;
        renamed.send();
        return moved ? 0 : 1;
      };
      if (!held.passedOn) return renames();
      if (fork() == 0) _exit(renames());
      return 0;
    });
  }

  bool isHeld(const std::string& path) const {
    return std::ranges::any_of(held.suffixes, [&path](const std::string& suffix) { return path == kData + suffix; });
  }

  const Held& held = GetParam();
  Signal ready;
  Signal go;
  Signal renamed;
};

INSTANTIATE_TEST_SUITE_P(Each, WritersHolding, testing::ValuesIn(kHeld), testing::PrintToStringParamName());

// The change waits, finding what it needs held and looking at who holds it, and once the writer has renamed its work
// file makes its own of the text that the writer left: neither change is lost. The writer lets go only once the change
// has looked at it twice, so a writer taken for one who may not write the file would have been replaced by then.
TEST_P(WritersHolding, AreWaitedForWhateverTheModeOfWhatTheyHold) {
  writeFile(kData, "old\n");
  auto writer = startWriter();
  ASSERT_TRUE(ready.await());
  if (held.passedOn) {
    ASSERT_EQ(writer->wait(), 0);
  }
  int looks = 0;
  bool letGo = false;
  ChangeResult changed;
  {
    const BeforeFileCalls waiting([&](std::string_view call, const std::string& path, size_t) {
      // A look at who holds begins by opening /proc.
      if (letGo || call != "open" || path != "/proc" || ++looks <= 2) return;
      EXPECT_EQ(readFile(kData), "old\n") << "the change went on beside the writer";
      letGo = true;
      go.send();
      EXPECT_TRUE(renamed.await(5'000));
    });
    EXPECT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }));
  }
  if (!letGo) go.send();
  EXPECT_TRUE(letGo) << "the change did not wait";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nolder\nmine\n");
}

/// A lock, claim or work file of root's that was open to all, as an older release or a killed writer left it, which
/// the other user opened then and holds, and which root has narrowed since.
class HeldByAnotherUser : public WithOtherUser<testing::Test>, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Each, HeldByAnotherUser, testing::Values(".lock", ".%.claim", ".%"),
                         [](const auto& row) -> std::string {
                           return std::string(row.param) == ".lock" ? "Lock" : row.param[2] == '.' ? "Claim" : "Work";
                         });

// A mode can't take back a descriptor opened before it changed; who holds it may not write the file, and is not
// waited for once the wait has lasted long enough to look at who holds it.
TEST_P(HeldByAnotherUser, HoldsUpNoChangeThoughItIsOwnerOnlyNow) {
  writeFile(kData, "old\n");
  const std::string name = kData + GetParam();
  writeFile(name, "");
  ASSERT_EQ(chmod(name.c_str(), 0644), 0);
  Signal held;
  ChildProcess holder(asOtherUser([&] {
    const Descriptor file(open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file || !lockWholeFile(file.get())) return 1;
    held.send();
    raise(SIGSTOP);
    return 0;
  }));
  ASSERT_TRUE(held.await());
  ASSERT_EQ(chmod(name.c_str(), 0600), 0);
  ChangeResult changed;
  ASSERT_TRUE(returnsInTime([&] { changed = changeSharedFile(kData, DEFFILEMODE, kAddMine); }))
      << "root waits for them";
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
}

/// What a change removes at a name beside the file: a lock that lets in more than its file allows, and what a killed
/// writer left at the claim and at the work name.
struct Removed {
  const char* name;
  std::string path;
  mode_t mode;
};

void PrintTo(const Removed& removed, std::ostream* out) { *out << removed.name; }

const Removed kRemoved[] = {
    {"WideLock", kData + ".lock", 0644}, {"LeftClaim", kClaim, 0600}, {"LeftWorkFile", kData + ".%", 0644}};

/// How the file system answers a rename that may not replace what stands at its target: 0 as it should, or with the
/// error of one that cannot refuse to replace, or of a kernel without renameat2.
struct Renames {
  const char* name;
  int refusal;
};

void PrintTo(const Renames& renames, std::ostream* out) { *out << renames.name; }

const Renames kRenames[] = {{"WithoutReplacing", 0}, {"NoReplaceEinval", EINVAL}, {"NoReplaceEnosys", ENOSYS}};

/// When another writer's held file takes the name: as what was looked at is moved aside, as it is unlinked, or as it
/// is moved aside and, once that turned out to be the other's, yet another's as it is put back.
enum class Moment : uint8_t { AsItIsMoved, AsItIsUnlinked, AsItIsPutBack };

void PrintTo(Moment moment, std::ostream* out) {
  constexpr const char* kNames[] = {"AsItIsMoved", "AsItIsUnlinked", "AsItIsPutBack"};
  *out << kNames[static_cast<size_t>(moment)];
}

class RemovedAsLookedAt : public testing::TestWithParam<std::tuple<Removed, Renames, Moment>> {
 protected:
  const Removed& removed = std::get<0>(GetParam());
  const int refusal = std::get<1>(GetParam()).refusal;
  const Moment moment = std::get<2>(GetParam());
};

INSTANTIATE_TEST_SUITE_P(Each, RemovedAsLookedAt,
                         testing::Combine(testing::ValuesIn(kRemoved), testing::ValuesIn(kRenames),
                                          testing::Values(Moment::AsItIsMoved, Moment::AsItIsUnlinked,
                                                          Moment::AsItIsPutBack)),
                         [](const auto& row) {
                           return testing::PrintToString(std::get<0>(row.param)) +
                                  testing::PrintToString(std::get<1>(row.param)) +
                                  testing::PrintToString(std::get<2>(row.param));
                         });

// Another writer's held, owner-only one takes the name between the look and the removal: it stays, and the change
// does not go on beside its holder. One that was moved aside where yet another took the name before it could be put
// back is kept aside, neither removed nor put in the place of that one.
TEST_P(RemovedAsLookedAt, WhatTakesTheNameMeanwhileStays) {
  writeFile(kData, "old\n");
  writeFile(removed.path, "");
  setMode(removed.path, removed.mode);
  std::unique_ptr<ChildProcess> other;
  std::unique_ptr<ChildProcess> third;
  struct stat others {};
  struct stat thirds {};
  ChangeResult changed;
  {
    const NoReplaceRefused refused(refusal);
    const BeforeFileCalls taking([&](std::string_view call, const std::string& path, size_t) {
      // What moves the name, puts it back or removes it; the claim is not the work file's.
      const bool atTheName = path.starts_with(removed.path) && (removed.path == kClaim || !path.starts_with(kClaim));
      if (!atTheName) return;
      const bool removes = call == "unlink" || (moment != Moment::AsItIsUnlinked && call == "rename");
      if (!other && removes) {
        fs::remove(removed.path);
        other = holdStopped(removed.path);
        others = statusOf(removed.path);
      } else if (moment == Moment::AsItIsPutBack && other && !third && path == removed.path &&
                 (call == "rename" || call == "link")) {
        third = holdStopped(removed.path);
        thirds = statusOf(removed.path);
      }
    });
    changed = addMineAtOnce();
  }
  ASSERT_TRUE(other);
  EXPECT_EQ(changed.end, ChangeResult::End::Busy);
  EXPECT_EQ(readFile(kData), "old\n");
  EXPECT_TRUE(heldByAnother(removed.path));
  if (moment != Moment::AsItIsPutBack) return;
  ASSERT_TRUE(third) << "nothing was put back";
  EXPECT_TRUE(sameFile(statusOf(removed.path), thirds)) << "what took the name was replaced";
  const std::vector<std::string> names = filesIn(kSharedFolder);
  const auto kept = std::ranges::find_if(
      names, [&](const std::string& name) { return sameFile(statusOf(kSharedFolder + "/" + name), others); });
  ASSERT_NE(kept, names.end()) << "the other's was removed";
  EXPECT_THAT(*kept, testing::StartsWith(fs::path(removed.path).filename().string() + ".gone."));
}

}  // namespace
}  // namespace test
