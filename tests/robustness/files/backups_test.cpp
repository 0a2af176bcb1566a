// A change that keeps the text it replaces writes it to NAME.old beside the file: what it finds at that name.
#include <fcntl.h>
#include <hbarm/option_files.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>

#include "runtime/files/shared_files.h"
#include "runtime/files/whole_files.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/library_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "their_folder.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

constexpr char kData[] = "/tmp/shared/data";
constexpr char kBackup[] = "/tmp/shared/data.old";
/// A file of root's that all may read, to which a link at the backup's name may lead.
constexpr char kReadable[] = "/tmp/shared/readable";

/// A private file with the text "old", and the readable file beside it.
void startAfresh() {
  fs::remove_all("/tmp/shared");
  writeFile(kData, "old");
  setMode(kData, 0600);
  writeFile(kReadable, "readable");
  setMode(kReadable, 0644);
}

ChangeResult changeBackedData() {
  return changeSharedFile(SharedFile{.path = kData, .backup = ".old"}, FileChange::toText("new"));
}

// Only a regular file of one name at the backup's name is a backup, which keeps its own mode. A link there is not
// followed, and neither the file it leads to nor one of which the name is a second name lends the new backup its
// mode: it gets the mode of the file whose text it keeps. A pipe or a folder, which the libraries never made there, is
// left as it stands, and the change fails.
TEST(Backups, OnlyARegularFileOfOneNameAtTheBackupsNameIsOne) {
  struct Case {
    const char* what;
    void (*plant)();
    bool changes;
    mode_t backup;  ///< Of the new backup.
  };
  const Case cases[] = {
      {"a backup of its own mode",
       [] {
         writeFile(kBackup, "older");
         setMode(kBackup, 0604);
       },
       true, 0604},
      {"a link to a file that all may read", [] { fs::create_symlink(kReadable, kBackup); }, true, 0600},
      {"a second name of a file that all may read", [] { fs::create_hard_link(kReadable, kBackup); }, true, 0600},
      {"a FIFO", [] { ASSERT_EQ(mkfifo(kBackup, 0644), 0); }, false, 0},
      {"a folder", [] { fs::create_directory(kBackup); }, false, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    startAfresh();
    row.plant();
    const mode_t planted = statusOf(kBackup).st_mode;
    ChangeResult changed;
    EXPECT_TRUE(returnsInTime([&] { changed = changeBackedData(); })) << "it opened the FIFO";
    EXPECT_EQ(static_cast<bool>(changed), row.changes);
    EXPECT_EQ(readFile(kData), row.changes ? "new" : "old");
    EXPECT_EQ(readFile(kReadable), "readable");
    EXPECT_EQ(modeOf(kReadable), 0644u);
    if (row.changes) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kBackup)));
      EXPECT_EQ(readFile(kBackup), "old");
      EXPECT_EQ(modeOf(kBackup), row.backup);
    } else {
      EXPECT_EQ(statusOf(kBackup).st_mode, planted);
    }
  }
}

// What lends the new backup its owner and mode is the backup that was looked at, whatever is put at its name before it
// is opened: here a link to a file that all may read.
TEST(Backups, TheOneThatWasLookedAtIsTheModel) {
  startAfresh();
  writeFile(kBackup, "older");
  setMode(kBackup, 0640);
  bool swapped = false;
  {
    const BeforeFileCalls swap([&](std::string_view call, const std::string& path, size_t) {
      if (swapped || call != "open" || path != kBackup) return;
      swapped = true;
      fs::rename(kBackup, "/tmp/shared/looked-at");
      fs::create_symlink(kReadable, kBackup);
    });
    ASSERT_TRUE(changeBackedData());
  }
  ASSERT_TRUE(swapped);
  EXPECT_EQ(readFile(kBackup), "old");
  EXPECT_EQ(modeOf(kBackup), 0640u);
  EXPECT_EQ(readFile(kReadable), "readable");
}

// A backup that is there but cannot be looked at or opened keeps its own all the same: the change fails, and leaves it
// as it was rather than taking it for a missing one.
TEST(Backups, OneThatCannotBeOpenedStopsTheChange) {
  const auto withBackup = [] {
    startAfresh();
    writeFile(kBackup, "older");
    setMode(kBackup, 0604);
  };
  for (const std::string_view failing : {"open O_PATH", "open"}) {
    SCOPED_TRACE(failing);
    withBackup();
    size_t number = 0;
    {
      const BeforeFileCalls count([&](std::string_view call, const std::string& path, size_t made) {
        if (number == 0 && call == failing && path == kBackup) number = made;
      });
      ASSERT_TRUE(changeBackedData());
    }
    ASSERT_GT(number, 0u);
    withBackup();
    ChangeResult changed;
    {
      const FileFault fault(number);
      changed = changeBackedData();
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(readFile(kData), "old");
    EXPECT_EQ(readFile(kBackup), "older");
    EXPECT_EQ(modeOf(kBackup), 0604u);
  }
}

// Whoever may open the backup's lock may hold up every change of the file: only its owner may. One that an older
// release left with the mode of a backup that anyone may write is made anew.
TEST(Backups, TheirLockLetsInItsOwnerAlone) {
  startAfresh();
  setMode(kData, 0666);
  writeFile(kBackup, "older");
  setMode(kBackup, 0666);
  const std::string lock = std::string(kBackup) + ".lock";
  writeFile(lock, "");
  setMode(lock, 0666);
  ASSERT_TRUE(changeBackedData());
  EXPECT_EQ(readFile(kBackup), "old");
  EXPECT_EQ(modeOf(lock), 0600u);
}

/// Root's private option file in the other user's folder, to which root's link /etc/tmfc.conf leads.
constexpr char kOptions[] = "/tmp/theirs/tmfc.conf";
constexpr char kOptionsBackup[] = "/tmp/theirs/tmfc.conf.old";
constexpr char kOldOptions[] = "tmfc_lun_queue_depth=1;\n";

/// What the other user puts at the backup's name before root changes the option file.
struct Planted {
  const char* what;
  bool (*plant)();  ///< As the other user.
  /// Of the option file: 0600 where they may not write it.
  mode_t file;
  RM_STATUS answer;
  /// What the backup is afterwards: its owner and mode. A regular file of a user who may read and write the option
  /// file is a backup of theirs and keeps them; anything else gets root's and the option file's mode.
  uid_t owner;
  mode_t mode;
  uid_t fileOwner = 0;
  gid_t fileGroup = kOtherGroup;
  /// An access ACL on the option file, which lets its group write it and read nothing, while the mode shows the mask.
  bool acl = false;
};

void PrintTo(const Planted& planted, std::ostream* out) { *out << planted.what; }

bool theirFile() {
  const Descriptor file(open(kOptionsBackup, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  return file && writeAll(file.get(), "theirs\n");
}

const Planted kPlanted[] = {
    {"TheirFile", theirFile, 0600, 0, 0, 0600},
    {"TheirLinkToAFileThatAllMayRead", [] { return symlink("/etc/hba.conf", kOptionsBackup) == 0; }, 0600, 0, 0, 0600},
    // Which would have the file taken for its own backup, and none kept.
    {"TheirLinkToTheFile", [] { return symlink(kOptions, kOptionsBackup) == 0; }, 0600, 0, 0, 0600},
    {"TheirFifo", [] { return mkfifo(kOptionsBackup, 0666) == 0; }, 0600, 0, 0, 0600},
    // Nothing can take the place of a folder, nor remove one that is not empty, until they take it away.
    {"TheirFolder",
     [] { return mkdir(kOptionsBackup, 0755) == 0 && close(creat("/tmp/theirs/tmfc.conf.old/x", 0644)) == 0; }, 0600,
     159, kOtherUser, 0755},
    {"TheirFileWhereTheirGroupMayWriteTheOptions", theirFile, 0660, 0, kOtherUser, 0644},
    // They may write the options without reading them: their file would give them what the option file does not.
    {"TheirFileWhereTheirGroupMayOnlyWriteTheOptions", theirFile, 0620, 0, 0, 0620},
    {"TheirFileWhereAllMayOnlyWriteTheOptions", theirFile, 0602, 0, 0, 0602, 0, 0},
    {"TheirFileWhereAnAclLetsTheirGroupOnlyWriteTheOptions", theirFile, 0620, 0, 0, 0660, 0, kOtherGroup, true},
    // An owner may give itself the right to read.
    {"TheirFileBesideTheirOptionsThatTheyMayOnlyWrite", theirFile, 0200, 0, kOtherUser, 0644, kOtherUser},
};

class OthersBackup : public BesideTheirFolder<Planted> {
 protected:
  void SetUp() override {
    BesideTheirFolder::SetUp();
    if (IsSkipped()) return;
    writeFile(kOptions, kOldOptions);
    ASSERT_EQ(chown(kOptions, planted.fileOwner, planted.fileGroup), 0);
    setMode(kOptions, planted.file);
    if (planted.acl) {
      const std::string acl = aclNaming(0, /*groupRights=*/2);
      ASSERT_EQ(setxattr(kOptions, "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    }
    fs::remove("/etc/tmfc.conf");
    fs::create_symlink(kOptions, "/etc/tmfc.conf");
    ASSERT_EQ(ChildProcess(asOtherUser([this] { return planted.plant() ? 0 : 1; })).wait(), 0);
  }

  const Planted& planted = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, OthersBackup, testing::ValuesIn(kPlanted), testing::PrintToStringParamName());

// The other user reads nothing of root's old text through what they put at the backup's name.
TEST_P(OthersBackup, GivesThemNothingOfTheOldText) {
  const std::string readable = readFile("/etc/hba.conf");
  const mode_t readableMode = modeOf("/etc/hba.conf");
  RM_STATUS status = 99;
  EXPECT_TRUE(
      returnsInTime([&] { status = SdpLinuxPermGlobalV1(nameOf(*sim::host().portAt(0)), "lun-queue-depth=256", 0); }));
  EXPECT_EQ(status, planted.answer);
  EXPECT_EQ(readFile(kOptions) == kOldOptions, planted.answer != 0);
  const struct stat backup = statusOf(kOptionsBackup);
  EXPECT_EQ(std::tuple(backup.st_uid, backup.st_mode & ALLPERMS), std::tuple(planted.owner, planted.mode));
  EXPECT_EQ(readFile("/etc/hba.conf"), readable);
  EXPECT_EQ(modeOf("/etc/hba.conf"), readableMode);
  if (planted.answer != 0) return;
  ASSERT_TRUE(S_ISREG(backup.st_mode));
  EXPECT_EQ(readFile(kOptionsBackup), kOldOptions);
}

}  // namespace
}  // namespace test
