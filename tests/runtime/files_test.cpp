#include "runtime/files/file_names.h"
#include "runtime/files/new_files.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>

#include "support/host_files.h"
#include "support/host_test.h"
#include "support/other_user.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

constexpr char kData[] = "/tmp/shared/data";

bool change(const std::string& path, std::string_view text) {
  return static_cast<bool>(changeSharedFile(path, DEFFILEMODE, FileChange::toText(std::string(text))));
}

bool changeData(std::string_view text) { return change(kData, text); }

TEST(Files, AReplacementKeepsThePermissionsAndAFailedOneTheOldText) {
  mountVolume("/scratch", 16384);
  writeFile("/scratch/settings", "old");
  setMode("/scratch/settings", 02640);
  EXPECT_TRUE(change("/scratch/settings", "new"));
  EXPECT_EQ(modeOf("/scratch/settings"), 02640u);

  fillVolume("/scratch");
  EXPECT_FALSE(change("/scratch/settings", "newer"));
  EXPECT_THAT(filesIn("/scratch"), ElementsAre("filler", "settings", "settings.lock"));
  makeReadOnly("/scratch");
  EXPECT_FALSE(change("/scratch/settings", ""));
  EXPECT_EQ(readWholeFile("/scratch/settings"), "new");
}

TEST(Files, AChangeKeepsTheSetIdBitsThatAChangeOfOwnerClears) {
  // A change of owner, and a write by a writer that may not set them, clear set-user-id, and set-group-id where the
  // group may execute: the mode comes after both.
  for (const mode_t mode : {02640, 02750, 04755}) {
    SCOPED_TRACE(mode);
    writeFile(kData, "old");
    setMode(kData, mode);
    ASSERT_TRUE(changeData(std::to_string(mode)));
    EXPECT_EQ(modeOf(kData), mode);
  }
}

using OthersFile = WithOtherUser<testing::Test>;

TEST_F(OthersFile, KeepsItsOwnerAndGroupThroughAReplacement) {
  writeFile(kData, "old");
  ASSERT_EQ(chown(kData, kOtherUser, kOtherGroup), 0);
  setMode(kData, 0664);
  ASSERT_TRUE(changeData("new"));
  const struct stat replaced = statusOf(kData);
  EXPECT_EQ(std::tuple(replaced.st_uid, replaced.st_gid, replaced.st_mode & ALLPERMS),
            std::tuple(kOtherUser, kOtherGroup, 0664u));
  EXPECT_EQ(readFile(kData), "new");
}

TEST(Files, WhatACrashLeftAtTheWorkNameGoesWithTheNextReplacement) {
  writeFile("/tmp/shared/data.old", "older");
  writeFile("/tmp/shared/data.old.%", "cut");
  writeFile("/tmp/shared/data.old.%.claim", "");
  setMode("/tmp/shared/data.old.%.claim", 0600);
  ASSERT_TRUE(change("/tmp/shared/data.old", "old"));
  EXPECT_THAT(filesIn("/tmp/shared"), ElementsAre("data.old", "data.old.lock"));
  EXPECT_EQ(readFile("/tmp/shared/data.old"), "old");
}

// Only its owner may open the lock of a file that only its owner changes, whoever else may write the file. One that
// lets in more, as older releases left them with their file's mode, may be held by whoever opened it meanwhile, and is
// made anew; a narrower one stays.
TEST(Files, ALockOnlyItsWriterMayOpenIsMadeOrReplaced) {
  struct Case {
    const char* what;
    mode_t file;
    mode_t oldLock;  ///< 0 for none.
    mode_t lock;
    bool replaced;
  };
  const Case cases[] = {
      {"a file that only its owner writes", 0644, 0, 0600, false},
      {"a file that its group writes too", 0664, 0, 0600, false},
      {"a file that anyone may write", 0666, 0, 0600, false},
      {"an older release's lock", 0644, 0644, 0600, true},
      {"an older release's lock of a file that anyone may write", 0666, 0666, 0600, true},
      {"a lock that its owner may only read", 0644, 0400, 0400, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove_all("/tmp/shared");
    writeFile(kData, "old");
    setMode(kData, row.file);
    const SharedFile file{.path = kData, .backup = ".old"};
    // Kept open, as whoever opened it keeps it, so that a new lock is a new file.
    Descriptor old;
    if (row.oldLock != 0) {
      writeFile("/tmp/shared/data.lock", "");
      setMode("/tmp/shared/data.lock", row.oldLock);
      old.reset(open("/tmp/shared/data.lock", O_RDONLY | O_CLOEXEC));
    }
    ASSERT_TRUE(changeSharedFile(file, FileChange::toText("new")));
    EXPECT_EQ(readFile(kData), "new");
    const struct stat lock = statusOf("/tmp/shared/data.lock");
    EXPECT_EQ(std::tuple(lock.st_uid, lock.st_mode & ALLPERMS), std::tuple(0u, row.lock));
    EXPECT_EQ(modeOf("/tmp/shared/data.old.lock"), 0600u);
    if (old) {
      EXPECT_EQ(!stillNamed(old.get(), "/tmp/shared/data.lock"), row.replaced);
    }
  }
}

// A folder's default ACL would let the users that it names open what the libraries make there, and give the owning
// group the mask's rights: what is made gets neither.
TEST(Files, AFileMadeInAFolderWithADefaultAclGetsNoneOfIt) {
  fs::create_directories("/tmp/shared");
  // Elsewhere the simulated host maps root alone.
  const std::string acl = aclNaming(whyNoOtherUser().empty() ? kOtherUser : 0);
  ASSERT_EQ(setxattr("/tmp/shared", "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  for (const auto& [asked, made] : {std::pair<mode_t, mode_t>{0600, 0600}, {0664, 0640}}) {
    SCOPED_TRACE(asked);
    fs::remove(kData);
    const Descriptor file = makeNewFile(kData, O_WRONLY, asked);
    ASSERT_TRUE(file);
    EXPECT_EQ(modeOf(kData), made);
    EXPECT_EQ(getxattr(kData, "system.posix_acl_access", nullptr, 0), -1);
  }
}

TEST(Files, NothingButALockOfTheLibrariesIsTakenForOne) {
  struct Planted {
    const char* what;
    std::function<void()> plant;
    mode_t mode;
  };
  const auto emptyWithTwoNames = [] {
    writeFile("/tmp/shared/empty", "");
    fs::create_hard_link("/tmp/shared/empty", "/tmp/shared/data.lock");
  };
  // A lock's own mode, or a wider one that a lock of the libraries would be narrowed from.
  const std::vector<Planted> planted{
      {"a file with text", [] { writeFile("/tmp/shared/data.lock", "pid 12"); }, 0644},
      {"a file with text, of a lock's mode", [] { writeFile("/tmp/shared/data.lock", "pid 12"); }, 0600},
      {"a second name of a file", [] { fs::create_hard_link("/tmp/shared/other", "/tmp/shared/data.lock"); }, 0644},
      {"a second name of a file, of a lock's mode",
       [] { fs::create_hard_link("/tmp/shared/other", "/tmp/shared/data.lock"); }, 0600},
      {"a second name of an empty file", emptyWithTwoNames, 0644},
      {"a second name of an empty file, of a lock's mode", emptyWithTwoNames, 0600},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("/tmp/shared/data.lock", 0666), 0); }, 0666},
      {"a folder", [] { fs::create_directory("/tmp/shared/data.lock"); }, 0755},
  };
  for (const Planted& row : planted) {
    SCOPED_TRACE(row.what);
    fs::remove_all("/tmp/shared");
    writeFile(kData, "old");
    writeFile("/tmp/shared/other", "other");
    row.plant();
    setMode("/tmp/shared/data.lock", row.mode);
    const auto kind = statusOf("/tmp/shared/data.lock").st_mode & S_IFMT;
    EXPECT_FALSE(changeData("new"));
    EXPECT_EQ(readFile(kData), "old");
    EXPECT_EQ(statusOf("/tmp/shared/data.lock").st_mode, kind | row.mode);
    EXPECT_EQ(readFile("/tmp/shared/other"), "other");
  }
}

TEST(Files, APlantedLinkIsNotWrittenThrough) {
  struct Planted {
    const char* name;
    const char* target;
    bool changes;
  };
  const Planted planted[] = {
      {"/tmp/shared/data.%", "/tmp/shared/victim", true},
      {"/tmp/shared/data.lock", "/tmp/shared/victim", false},
      {"/tmp/shared/data.lock", "/tmp/shared/nothing", false},
      {"/tmp/shared/data.old.%", "/tmp/shared/victim", true},
      {"/tmp/shared/data.old.lock", "/tmp/shared/victim", false},
  };
  for (const Planted& row : planted) {
    SCOPED_TRACE(row.name + std::string(" -> ") + row.target);
    fs::remove_all("/tmp/shared");
    writeFile(kData, "old");
    writeFile("/tmp/shared/victim", "victim");
    setMode("/tmp/shared/victim", 0640);
    fs::create_symlink(row.target, row.name);
    const SharedFile file{.path = kData, .backup = "/tmp/shared/data.old"};
    EXPECT_EQ(static_cast<bool>(changeSharedFile(file, [](std::string_view) { return FileEdit::replace("new"); })),
              row.changes);
    EXPECT_EQ(readFile(kData), row.changes ? "new" : "old");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kData)));
    EXPECT_EQ(readFile("/tmp/shared/victim"), "victim");
    EXPECT_EQ(modeOf("/tmp/shared/victim"), 0640u);
    EXPECT_FALSE(exists("/tmp/shared/nothing"));
    // The work name is the writer's: what stood there is removed, never followed. A lock is left as it stands.
    EXPECT_EQ(fs::is_symlink(row.name), !row.changes);
  }
}

TEST(Files, LongLinesComeInPieces) {
  EXPECT_THAT(linesOf("abc\n\nabcde\nz", 4), ElementsAre("abc\n", "\n", "abcd", "e\n", "z"));
}

}  // namespace
}  // namespace test
