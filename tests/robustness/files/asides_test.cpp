// A writer removes a lock, a claim or a work file beside a shared file by moving it aside first, to a name that nobody
// can take first: what a writer that ended on the way left there, the next change removes, and nothing else.
#include <fcntl.h>
#include <sys/stat.h>

#include <cinttypes>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "runtime/files/shared_files.h"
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

/// The names in kSharedFolder that something was moved aside to.
std::vector<std::string> asides() {
  std::vector<std::string> found;
  for (const std::string& name : filesIn(kSharedFolder)) {
    if (name.find(".gone.") != std::string::npos) found.push_back(name);
  }
  return found;
}

/// The number of a process that has ended.
pid_t endedProcess() {
  ChildProcess ended([] { return 0; });
  const pid_t number = ended.pid();
  EXPECT_EQ(ended.wait(), 0);
  return number;
}

/// What a change removes beside the file, and what it holds.
struct Left {
  const char* name;
  std::string suffix;
  mode_t mode;
  std::string text;
};

void PrintTo(const Left& left, std::ostream* out) { *out << left.name; }

const Left kLeft[] = {
    {"WideLock", ".lock", 0644, ""},
    {"LeftClaim", ".%.claim", 0600, ""},
    {"LeftWorkFile", ".%", 0644, std::string(242, 't')},
};

class Removing : public testing::TestWithParam<Left> {
 protected:
  void SetUp() override {
    writeFile(kData, "old\n");
    writeFile(kData + left.suffix, left.text);
    setMode(kData + left.suffix, left.mode);
  }

  const Left& left = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, Removing, testing::ValuesIn(kLeft), testing::PrintToStringParamName());

TEST_P(Removing, WhatAWriterKilledBeforeItsUnlinkLeftAsideGoesWithTheNextChange) {
  ChildProcess writer([] {
    const BeforeFileCalls killing([](std::string_view call, const std::string& path, size_t) {
      if (call == "unlink" && path.find(".gone.") != std::string::npos) raise(SIGKILL);
    });
    return changeSharedFile(kData, DEFFILEMODE, kAddMine) ? 0 : 1;
  });
  EXPECT_EQ(writer.wait(), -1);
  ASSERT_THAT(asides(), testing::SizeIs(1)) << "killed elsewhere";

  const ChangeResult changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  EXPECT_THAT(asides(), testing::IsEmpty());
}

// The aside name is the name and the random bits that the kernel gave: were it anything that another user could
// foresee, they could take it first.
TEST_P(Removing, IsMovedAsideToANameOfTheRandomBits) {
  for (const uint64_t bits : {uint64_t{0x0123456789abcdef}, uint64_t{0xfedcba9876543210}}) {
    ChildProcess writer([bits] {
      const FixedRandomBits fixed(bits);
      const BeforeFileCalls killing([](std::string_view call, const std::string& path, size_t) {
        if (call == "unlink" && path.find(".gone.") != std::string::npos) raise(SIGKILL);
      });
      return changeSharedFile(kData, DEFFILEMODE, kAddMine) ? 0 : 1;
    });
    EXPECT_EQ(writer.wait(), -1);
    EXPECT_THAT(asides(), testing::ElementsAre(fs::path(kData).filename().string() + left.suffix + ".gone." +
                                               formatText("%016" PRIx64, bits)));
    // What the killed writer left besides, its claim among it, would be moved aside first by the next.
    for (const std::string& name : filesIn(kSharedFolder)) {
      if (name != fs::path(kData).filename()) fs::remove(fs::path(kSharedFolder) / name);
    }
    writeFile(kData + left.suffix, left.text);
    setMode(kData + left.suffix, left.mode);
  }
}

// Another change took what was moved aside for what an ended writer left, and removed it first: it is gone, as it was
// to be.
TEST_P(Removing, WhatAnotherChangeRemovedFromItsAsideNameFirstCostsNothing) {
  bool removed = false;
  ChangeResult changed;
  {
    const BeforeFileCalls sweeping([&](std::string_view call, const std::string& path, size_t) {
      if (removed || call != "unlink" || path.find(".gone.") == std::string::npos) return;
      removed = true;
      fs::remove(path);
    });
    changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  }
  ASSERT_TRUE(removed);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
}

/// What stands at an aside name.
enum class Aside : uint8_t { File, HeldFile, Link, Folder };

/// Puts it there; a held file is held by a process in `holders`.
void put(Aside what, const std::string& name, std::vector<std::unique_ptr<ChildProcess>>& holders) {
  switch (what) {
    case Aside::File: return writeFile(name, "cut");
    case Aside::HeldFile: holders.push_back(holdStopped(name)); return;
    case Aside::Link: return fs::create_symlink(kRootsOnly, name);
    case Aside::Folder: return writeFile(name + "/inside", "kept");
  }
}

// Only what an ended writer of the change's own user left at an aside name of a name beside the file goes: a file
// that is held stays, and so does what an older release's writer that may be at work moved aside, a folder, and what
// is beside another name. A link goes without being followed.
TEST(Asides, TheNextChangeRemovesOnlyWhatEndedWritersLeft) {
  makeRootsOnlyFile();
  writeFile(kData, "old\n");
  const std::string ended = std::to_string(endedProcess());
  const std::string living = std::to_string(getpid());
  const struct {
    std::string name;
    Aside what;
    bool stays;
  } rows[] = {
      {kData + ".%.gone.0123456789abcdef", Aside::File, false},
      {kData + ".lock.gone." + ended + ".0", Aside::File, false},
      {kData + ".%.claim.gone." + living + ".3", Aside::File, true},
      {kData + ".%.gone.fedcba9876543210", Aside::HeldFile, true},
      {kData + ".lock.gone.00000000000000aa", Aside::Link, false},
      {kData + ".%.gone.0000000000000bbb", Aside::Folder, true},
      {kData + ".gone.0123456789abcdef", Aside::File, true},
  };
  std::vector<std::unique_ptr<ChildProcess>> holders;
  for (const auto& row : rows) put(row.what, row.name, holders);

  const ChangeResult changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  for (const auto& row : rows) {
    struct stat named {};
    EXPECT_EQ(lstat(row.name.c_str(), &named) == 0, row.stays) << row.name;
  }
  EXPECT_EQ(readFile(kRootsOnly), "secret\n");
  EXPECT_EQ(readFile(kData + ".%.gone.0000000000000bbb/inside"), "kept");
}

// The backup is written under a lock, a claim and a work file of its own, and what a writer killed on the way left
// aside of those goes with the next change too.
TEST(Asides, OfTheBackupsNamesGoWithTheNextChange) {
  writeFile(kData, "old\n");
  const std::string backup = kData + ".old";
  const std::vector<std::string> left = {backup + ".lock.gone.0123456789abcdef",
                                         backup + ".%.claim.gone.00000000000000aa",
                                         backup + ".%.gone.fedcba9876543210"};
  for (const std::string& name : left) writeFile(name, "");
  EXPECT_EQ(changeSharedFile(SharedFile{.path = kData, .backup = ".old"}, kAddMine).end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(backup), "old\n");
  for (const std::string& name : left) EXPECT_FALSE(exists(name)) << name;
}

// The folder is read through at a process's first change of the file and about once a second after, not at every
// change.
TEST(Asides, AreLookedForAboutOnceASecond) {
  freezeClock(time(nullptr));
  writeFile(kData, "old\n");
  const std::string left = kData + ".%.gone.0123456789abcdef";
  EXPECT_TRUE(changeSharedFile(kData, DEFFILEMODE, FileChange::toText("1\n")));
  writeFile(left, "cut");
  EXPECT_TRUE(changeSharedFile(kData, DEFFILEMODE, FileChange::toText("2\n")));
  EXPECT_TRUE(exists(left));
  advanceClock(1s);
  EXPECT_TRUE(changeSharedFile(kData, DEFFILEMODE, FileChange::toText("3\n")));
  EXPECT_FALSE(exists(left));
}

using PlantedAsides = WithOtherUser<testing::Test>;

// Another user who may add names to the folder, as anyone may in /tmp, makes files at the names to which root's change
// would move aside what it removes, were they to be foreseen: the change is made, and their files stay theirs.
TEST_F(PlantedAsides, FailNoChangeAndStay) {
  fs::create_directories(kSharedFolder);
  setMode(kSharedFolder, 01777);
  writeFile(kData, "old\n");
  writeFile(kData + ".%", "cut");
  std::vector<std::string> planted;
  for (const std::string neighbour : {".lock", ".%.claim", ".%"}) {
    for (int count = 0; count < 64; ++count) {
      planted.push_back(kData + neighbour + ".gone." + std::to_string(getpid()) + "." + std::to_string(count));
    }
    planted.push_back(kData + neighbour + ".gone." + std::to_string(endedProcess()) + ".0");
    planted.push_back(kData + neighbour + ".gone.0123456789abcdef");
  }
  ChildProcess planter(asOtherUser([&planted] {
    for (const std::string& name : planted) {
      if (!Descriptor(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600))) return 1;
    }
    return 0;
  }));
  ASSERT_EQ(planter.wait(), 0);

  const ChangeResult changed = changeSharedFile(kData, DEFFILEMODE, kAddMine);
  EXPECT_EQ(changed.end, ChangeResult::End::Done);
  EXPECT_EQ(readFile(kData), "old\nmine\n");
  for (const std::string& name : planted) {
    struct stat theirs {};
    EXPECT_TRUE(lstat(name.c_str(), &theirs) == 0 && theirs.st_uid == kOtherUser) << name;
  }
}

}  // namespace
}  // namespace test
