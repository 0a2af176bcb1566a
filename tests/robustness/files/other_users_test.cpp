// Another user of the host who may write the folder of a shared file makes its lock before root does.
#include <fcntl.h>
#include <grp.h>
#include <hbarm/dump_files.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <hbarm/wwn_management.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <atomic>

#include <filesystem>
#include <map>

#include "config/wwn/manager.h"
#include "runtime/files/file_names.h"
#include "runtime/files/flocks.h"
#include "runtime/files/lock_files.h"
#include "runtime/settings/host_settings.h"
#include "sim/firmware/flash/names.h"
#include "support/file_faults.h"
#include "support/library_test.h"
#include "support/lock_holder.h"
#include "support/other_user.h"
#include "support/test_time.h"
#include "their_folder.h"

namespace test {
namespace {

namespace fs = std::filesystem;

struct SharedWriter {
  const char* name;
  std::string link;  ///< What leads to the file in the other user's folder.
  std::string file;
  std::string text;
  RM_STATUS (*run)();
  testing::Matcher<RM_STATUS> answer;
};

void PrintTo(const SharedWriter& writer, std::ostream* out) { *out << writer.name; }

constexpr RM_IP_INFO kAddress{.address = {10, 0, 0, 2}};

const SharedWriter kWriters[] = {
    {"Setting", "/etc/cim/vorkad/vorkadRMConfig", "/tmp/theirs/vorkadRMConfig", "Other:1\n",
     [] { return hbarm::setMgmntHostIpAddress("10.0.0.2"); }, testing::Eq(200u)},
    {"HostList", "/etc/cim/vorkad/hbahosts.lst", "/tmp/theirs/hbahosts.lst", "10.0.0.1 # a\n",
     [] { return CRM_AddOrReplaceHostInHostFile("b", kAddress); }, testing::Eq(1u)},
    // Its write-failure status.
    {"LinuxOption", "/etc/tmfc.conf", "/tmp/theirs/tmfc.conf", "tmfc_lun_queue_depth=1;\n",
     [] { return SdpLinuxPermGlobalV1(nameOf(*sim::host().portAt(0)), "lun-queue-depth=256", 0); }, testing::Eq(159u)},
};

/// The other user opens `path` with `flags`, making it with `mode` where they make it, and while `held` takes its flock
/// and stops with it.
std::unique_ptr<ChildProcess> openedByThem(const std::string& path, int flags, mode_t mode, bool held) {
  Signal opened;
  auto child = std::make_unique<ChildProcess>(asOtherUser([&, path, flags, mode, held] {
    umask(0);
    const hbarm::Descriptor file(open(path.c_str(), flags | O_CLOEXEC, mode));
    if (!file || (held && !hbarm::lockWholeFile(file.get()))) return 1;
    opened.send();
    if (held) raise(SIGSTOP);
    return 0;
  }));
  EXPECT_TRUE(opened.await());
  return child;
}

/// Whether the other user may open `path` for reading.
bool theyMayOpen(const std::string& path) {
  ChildProcess opener(asOtherUser([&path] { return open(path.c_str(), O_RDONLY | O_CLOEXEC) < 0 ? 0 : 1; }));
  const int opened = opener.wait();
  EXPECT_TRUE(opened == 0 || opened == 1) << "the child did not become them";
  return opened == 1;
}

class OthersLock : public BesideTheirFolder<SharedWriter> {
 protected:
  void SetUp() override {
    BesideTheirFolder::SetUp();
    if (IsSkipped()) return;
    writeFile(writer.file, writer.text);
    fs::remove(writer.link);
    fs::create_symlink(writer.file, writer.link);
  }

  /// Made by the other user with `mode`, and held by it while `held`.
  std::unique_ptr<ChildProcess> othersLock(mode_t mode, bool held) const {
    return openedByThem(lockName(), O_RDWR | O_CREAT | O_EXCL, mode, held);
  }

  std::string lockName() const { return writer.file + ".lock"; }

  const SharedWriter& writer = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, OthersLock, testing::ValuesIn(kWriters), testing::PrintToStringParamName());

// Whoever holds a lock stops every writer, and a lock of the libraries' own that is wider than it should be is
// replaced; another user's would stay theirs to widen again. Their file is left as it is.
TEST_P(OthersLock, IsNotUsedAndTheChangeFailsAtOnce) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "free and open to all");
    fs::remove(lockName());
    const auto maker = othersLock(held ? 0600 : 0666, held);
    RM_STATUS status = 0;
    EXPECT_TRUE(returnsInTime([&] { status = writer.run(); }));
    EXPECT_THAT(status, writer.answer);
    EXPECT_EQ(readFile(writer.file), writer.text);
    EXPECT_TRUE(fs::is_symlink(writer.link));
    const struct stat lock = statusOf(lockName());
    EXPECT_EQ(std::tuple(lock.st_uid, lock.st_mode & ALLPERMS), std::tuple(kOtherUser, held ? 0600u : 0666u));
  }
}

// The lock that root made in the other user's folder is root's, and the change goes on.
TEST_P(OthersLock, ALockOfTheWritersOwnIsUsed) {
  EXPECT_EQ(writer.run(), 0u);
  EXPECT_NE(readFile(writer.file), writer.text);
  EXPECT_EQ(statusOf(lockName()).st_uid, 0u);
}

/// How the file in the other user's folder lets them write it, or not.
struct TheirRight {
  const char* what;
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool writes;
};

// What the other user holds at the work name is their writer's at work only where they may write the file: root's
// change then fails at once, as behind their lock, and neither waits for it nor removes it, lest their change be lost.
// Elsewhere it is nobody's, and goes.
TEST_P(OthersLock, WhatTheyHoldAtTheWorkNameIsTheirWritersOnlyWhereTheyMayWriteTheFile) {
  const TheirRight rights[] = {
      {"their own file", kOtherUser, kOtherGroup, 0644, true},
      {"a file that their group may write", 0, kOtherGroup, 0664, true},
      {"a file that everybody may write", 0, 0, 0666, true},
      {"a file that they may only read", 0, kOtherGroup, 0644, false},
  };
  for (const TheirRight& right : rights) {
    for (const auto& [name, mode] : {std::pair(".%.claim", 0600), std::pair(".%", 0644)}) {
      SCOPED_TRACE(right.what + std::string(", ") + name);
      const std::string held = writer.file + name;
      fs::remove(writer.file + ".%.claim");
      fs::remove(writer.file + ".%");
      writeFile(writer.file, writer.text);
      ASSERT_EQ(chown(writer.file.c_str(), right.owner, right.group), 0);
      ASSERT_EQ(chmod(writer.file.c_str(), right.mode), 0);
      const auto holder = openedByThem(held, O_RDWR | O_CREAT | O_EXCL, mode, /*held=*/true);
      RM_STATUS status = 99;
      std::atomic<int> locked = 0;
      {
        const BeforeFileCalls counting([&](std::string_view call, const std::string& path, size_t) {
          locked += call == "flock" && path == lockName();
        });
        EXPECT_TRUE(returnsInTime([&] { status = writer.run(); }));
      }
      if (right.writes) {
        EXPECT_EQ(locked, 1) << "the change was made again behind their writer";
        EXPECT_THAT(status, writer.answer);
        EXPECT_EQ(readFile(writer.file), writer.text);
        EXPECT_EQ(statusOf(held).st_uid, kOtherUser);
      } else {
        EXPECT_EQ(status, 0u);
        EXPECT_NE(readFile(writer.file), writer.text);
        EXPECT_FALSE(fs::exists(fs::symlink_status(held)));
      }
    }
  }
}

// Their claim or work file that nobody holds is what their killed writer left, or, a work file, root's own after it
// took their owner: it goes.
TEST_P(OthersLock, WhatTheyLeftThatNobodyHoldsGoes) {
  ASSERT_EQ(chown(writer.file.c_str(), kOtherUser, kOtherGroup), 0);
  for (const auto& [name, mode] : {std::pair(".%.claim", 0600), std::pair(".%", 0644)}) {
    SCOPED_TRACE(name);
    writeFile(writer.file, writer.text);
    openedByThem(writer.file + name, O_RDWR | O_CREAT | O_EXCL, mode, /*held=*/false)->wait();
    EXPECT_EQ(writer.run(), 0u);
    EXPECT_NE(readFile(writer.file), writer.text);
    EXPECT_FALSE(fs::exists(writer.file + name));
  }
}

// Their work file that has a name of theirs besides is not removed, and fails the change as their lock does.
TEST_P(OthersLock, TheirWorkFileWithASecondNameFailsTheChange) {
  ASSERT_EQ(chown(writer.file.c_str(), kOtherUser, kOtherGroup), 0);
  const std::string kept = std::string(kTheirs) + "/kept";
  openedByThem(kept, O_RDWR | O_CREAT | O_EXCL, 0644, /*held=*/false)->wait();
  runAs(true, [&] { fs::create_hard_link(kept, writer.file + ".%"); });
  RM_STATUS status = 99;
  EXPECT_TRUE(returnsInTime([&] { status = writer.run(); }));
  EXPECT_THAT(status, writer.answer);
  EXPECT_EQ(readFile(writer.file), writer.text);
  EXPECT_EQ(statusOf(writer.file + ".%").st_nlink, 2u);
}

/// A change of a shared file that root makes, and where it finds the file.
struct RootsChange {
  const char* name;
  std::string path;  ///< Where the libraries find it.
  std::string text;
  RM_STATUS (*run)();
  bool (*made)();
};

void PrintTo(const RootsChange& change, std::ostream* out) { *out << change.name; }

constexpr char kRecords[] = "/etc/cim/vorkad/RMRepository/wwnmgmt.dat";
constexpr sim::NamePair kNewNames{0x2001025357AA0001, 0x2000025357AA0001};

/// A WWN change of a fresh agent, asked until it is collected: its answer packed with its detail.
RM_STATUS changeNames() {
  std::destroy_at(&hbarm::gMainWWNMgmt);
  std::construct_at(&hbarm::gMainWWNMgmt);
  RM_STATUS status = 0;
  RM_WWN_STATUS detail = 0;
  EXPECT_TRUE(eventually([&] {
    status = LRM_ChangeWWN(nameOf(*sim::host().portAt(kBrevik)), sim::toSnia(kNewNames.wwpn),
                           sim::toSnia(kNewNames.wwnn), 1, &detail);
    return status != 97;
  }));
  return status == 0 && detail == 6 ? 0 : (status << 8) | detail;
}

/// Puts the file's text where the libraries find it; the Linux driver's file is reached through its link at
/// /etc/tmfc.conf, as on a host.
void placeText(const RootsChange& change) {
  if (change.text.empty()) return;
  if (change.path != "/etc/tmfc.conf") return writeFile(change.path, change.text);
  writeFile("/etc/driver/tmfc.conf", change.text);
  fs::remove(change.path);
  fs::create_symlink("driver/tmfc.conf", change.path);
}

const RootsChange kRootsChanges[] = {
    {"HostList", "/etc/cim/vorkad/hbahosts.lst", "10.0.0.1 # a\n",
     [] { return CRM_AddOrReplaceHostInHostFile("b", kAddress); },
     [] { return readFile("/etc/cim/vorkad/hbahosts.lst").find("# b\n") != std::string::npos; }},
    {"LinuxOption", "/etc/tmfc.conf", "tmfc_lun_queue_depth=1;\n",
     [] { return SdpLinuxPermGlobalV1(nameOf(*sim::host().portAt(0)), "lun-queue-depth=256", 0); },
     [] { return readFile("/etc/tmfc.conf").find("256") != std::string::npos; }},
    {"NameChange", kRecords, "", changeNames, [] { return readFile(kRecords).size() >= 6 * 96; }},
};

/// What another user holds at a shared file's work name: what a writer killed after its work file got the file's mode
/// left there, which anybody may open, or a file of their own, where the file lives in a folder of theirs.
///
/// The pauses do not move the clock here: the WWN manager's idle workers, which poll, would move it on by seconds
/// between two tries of a change, and a hold that a change found a second before is another hold by then.
class OthersWorkFile : public BesideTheirFolder<RootsChange> {
 protected:
  /// The other user opens what is at `work`, making it first when `makes`, takes its flock and stops.
  static std::unique_ptr<ChildProcess> heldByThem(const std::string& work, bool makes) {
    return openedByThem(work, makes ? O_RDWR | O_CREAT | O_EXCL : O_RDONLY, hbarm::kOwnerOnly, /*held=*/true);
  }

  /// Root's change, made at once and in full.
  void expectMadeAtOnce() {
    RM_STATUS status = 99;
    EXPECT_TRUE(returnsInTime([&] { status = change.run(); }));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(change.made());
  }

  const RootsChange& change = GetParam();
};

INSTANTIATE_TEST_SUITE_P(Each, OthersWorkFile, testing::ValuesIn(kRootsChanges), testing::PrintToStringParamName());

TEST_P(OthersWorkFile, LeftByAKilledWriterHoldsUpNoChange) {
  placeText(change);
  const std::string file = fs::weakly_canonical(change.path);
  writeFile(file + ".%", "cut");
  ASSERT_EQ(chmod((file + ".%").c_str(), 0644), 0);
  const auto holder = heldByThem(file + ".%", /*makes=*/false);
  expectMadeAtOnce();
}

TEST_P(OthersWorkFile, OfTheirOwnInAFolderOfTheirsHoldsUpNoChange) {
  const std::string file = kTheirs + ("/" + fs::path(change.path).filename().string());
  if (!change.text.empty()) writeFile(file, change.text);
  fs::remove(change.path);
  fs::create_symlink(file, change.path);
  const auto holder = heldByThem(file + ".%", /*makes=*/true);
  expectMadeAtOnce();
  EXPECT_EQ(readFile(fs::weakly_canonical(change.path)), readFile(change.path));
}

/// A lock of root's that the other user opened while it let them in, and holds.
struct WideLock {
  const char* what;
  std::string lock;
  void (*widen)(const std::string& lock);
  RM_STATUS (*run)();
  std::string file;
  std::string made;  ///< What the file holds once the change is made.
  mode_t mode;       ///< Of the lock that the change leaves.
};

void olderReleasesMode(const std::string& lock) { ASSERT_EQ(chmod(lock.c_str(), 0644), 0); }

void ofTheirGroup(const std::string& lock) { ASSERT_EQ(chown(lock.c_str(), 0, kOtherGroup), 0); }

void aclNamingThem(const std::string& lock) {
  const std::string acl = aclNaming(kOtherUser);
  ASSERT_EQ(setxattr(lock.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
}

RM_STATUS addHost() { return CRM_AddOrReplaceHostInHostFile("b", kAddress); }

using RootsLock = WithOtherUser<LibraryTest>;

// A mode can't take back a descriptor that was opened before it changed, so such a lock is replaced and never waited
// for, and they cannot open the one that takes its place.
TEST_F(RootsLock, ThatTheyOpenedWhileItLetThemInHoldsUpNoChange) {
  constexpr char kHostList[] = "/etc/cim/vorkad/hbahosts.lst";
  constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";
  const WideLock cases[] = {
      {"the host list's lock", "/etc/cim/vorkad/hbahosts.lst.lock", olderReleasesMode, addHost, kHostList, "# b\n",
       0600},
      // Another tool left the folder of the named locks open to all.
      {"the host list's named lock", "/etc/cim/vorkad/misc/hbahost_lock.sem", olderReleasesMode, addHost, kHostList,
       "# b\n", 0700},
      {"the settings' lock", "/etc/cim/vorkad/vorkadRMConfig.lock", olderReleasesMode,
       [] { return LRM_SetDumpDirectory({}, "store"); }, "/etc/cim/vorkad/vorkadRMConfig",
       "DumpDir:/vmfs/volumes/store\n", 0600},
      // Their group is not the file's, and may not write it.
      {"the preferences' lock, through its group", "/etc/cim/vorkad/vorkadRMPref.lock", ofTheirGroup,
       [] { return CRM_SetDumpRetentionCount(8); }, kPreferences, "DumpFileRetentionCount:8\n", 0660},
      // The lock's mode is what its group may have where the group may write the file.
      {"the preferences' lock, through an ACL", "/etc/cim/vorkad/vorkadRMPref.lock", aclNamingThem,
       [] { return CRM_SetDumpRetentionCount(7); }, kPreferences, "DumpFileRetentionCount:7\n", 0660},
  };
  fs::create_directories("/vmfs/volumes/store");
  ASSERT_EQ(chmod("/etc/cim/vorkad/misc", 0755), 0);
  // Made under the usual umask, and one that root's group writes too.
  ASSERT_EQ(chmod("/etc/cim/vorkad/vorkadRMConfig", 0640), 0);
  writeFile(kPreferences, "DumpFileRetentionCount:10\n");
  ASSERT_EQ(chmod(kPreferences, 0660), 0);
  for (const WideLock& row : cases) {
    SCOPED_TRACE(row.what);
    fs::remove(kHostList);
    writeFile(row.lock, "");
    ASSERT_EQ(chmod(row.lock.c_str(), 0660), 0);
    row.widen(row.lock);
    const auto holder = openedByThem(row.lock, O_RDONLY, 0, /*held=*/true);
    RM_STATUS status = 99;
    ASSERT_TRUE(returnsInTime([&] { status = row.run(); })) << "the change waits for them";
    EXPECT_EQ(status, 0u);
    EXPECT_THAT(readFile(row.file), testing::HasSubstr(row.made));
    const struct stat lock = statusOf(row.lock);
    EXPECT_EQ(std::tuple(lock.st_uid, lock.st_mode & ALLPERMS), std::tuple(0u, row.mode));
    EXPECT_EQ(getxattr(row.lock.c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_FALSE(theyMayOpen(row.lock)) << "they open the new lock";
  }
}

// The group may have opened the lock while it could write the file: a writer that waited for the lock meanwhile finds
// that out once it has it, and replaces it as well.
TEST(RootsGroupLock, ThatItsFileStopsLettingInWhileItIsWaitedForIsReplaced) {
  const std::string file = "/etc/cim/vorkad/vorkadRMPref";
  writeFile(file, "DumpFileRetentionCount:10\n");
  ASSERT_EQ(chmod(file.c_str(), 0660), 0);
  ASSERT_EQ(CRM_SetDumpRetentionCount(6), 0u);
  const hbarm::Descriptor old(open((file + ".lock").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(statusOf(file + ".lock").st_mode & ALLPERMS, 0660u);
  {
    const BeforeFileCalls narrowing([&](std::string_view call, const std::string& path, size_t) {
      if (call == "flock" && path == file + ".lock") chmod(file.c_str(), 0640);
    });
    ASSERT_EQ(CRM_SetDumpRetentionCount(7), 0u);
  }
  EXPECT_EQ(readFile(file), "DumpFileRetentionCount:7\n");
  EXPECT_EQ(statusOf(file + ".lock").st_mode & ALLPERMS, 0600u);
  EXPECT_FALSE(hbarm::stillNamed(old.get(), file + ".lock"));
}

// A holder of root's group may write the preferences while they let the group write, and is waited for; once the file
// stops letting the group write, the holder may no longer, and root replaces the lock that it still waits for. The
// holder is of root's group by the host's group file, or by its own ids alone, and took the flock itself or, as a
// shell under flock(1) does, through a child that ended.
TEST_F(RootsLock, ThatItsHolderMayNoLongerWriteWhileItIsWaitedForIsReplaced) {
  constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";
  const std::string lock = std::string(kPreferences) + ".lock";
  for (const auto& [byGroupFile, byAChild] : {std::pair{true, false}, {false, false}, {true, true}}) {
    SCOPED_TRACE(byGroupFile ? "a member of root's group" : "a process in root's group");
    SCOPED_TRACE(byAChild ? "taken by a child that ended" : "taken by the holder");
    writeFile("/etc/group", byGroupFile ? "root:x:0:visitor\nvisitor:x:1000:\n" : "root:x:0:\nvisitor:x:1000:\n");
    fs::remove(lock);
    writeFile(kPreferences, "DumpFileRetentionCount:10\n");
    ASSERT_EQ(chmod(kPreferences, 0660), 0);
    ASSERT_EQ(CRM_SetDumpRetentionCount(6), 0u);
    ASSERT_EQ(statusOf(lock).st_mode & ALLPERMS, 0660u);
    Signal held;
    // Opened before it becomes the other user: its ids alone say who holds the lock.
    ChildProcess holder([&] {
      const hbarm::Descriptor file(open(lock.c_str(), O_RDWR | O_CLOEXEC));
      const gid_t roots = 0;
      if (setgroups(byGroupFile ? 0 : 1, &roots) != 0 || setresgid(kOtherGroup, kOtherGroup, kOtherGroup) != 0 ||
          setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
        return 125;
      }
      if (!file || !(byAChild ? takenByAChildThatEnds(file.get()) > 0 : hbarm::lockWholeFile(file.get()))) return 1;
      held.send();
      raise(SIGSTOP);
      return 0;
    });
    ASSERT_TRUE(held.await());
    int tries = 0;
    RM_STATUS status = 99;
    {
      const BeforeFileCalls narrowing([&](std::string_view call, const std::string& path, size_t) {
        if (call != "flock" || path != lock || ++tries != 3) return;
        EXPECT_EQ(readFile(kPreferences), "DumpFileRetentionCount:6\n") << "the change went on beside the holder";
        chmod(kPreferences, 0640);
      });
      ASSERT_TRUE(returnsInTime([&] { status = CRM_SetDumpRetentionCount(7); })) << "root still waits";
    }
    EXPECT_GE(tries, 3) << "root did not wait";
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(readFile(kPreferences), "DumpFileRetentionCount:7\n");
    EXPECT_EQ(statusOf(lock).st_mode & ALLPERMS, 0600u);
  }
}

using RootsRewrite = WithOtherUser<LibraryTest>;

// A folder's default ACL is for the files made in it: a file that has no ACL of its own keeps none through a rewrite,
// and the user that the folder's ACL names may read it no more than before.
TEST_F(RootsRewrite, GivesAFileNoAclOfItsFolder) {
  for (const RootsChange& change : {kRootsChanges[0], kRootsChanges[1]}) {
    SCOPED_TRACE(change.name);
    placeText(change);
    const std::string file = fs::weakly_canonical(change.path);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const std::string acl = aclNaming(kOtherUser);
    const std::string folder = fs::path(file).parent_path();
    ASSERT_EQ(setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(change.run(), 0u);
    EXPECT_TRUE(change.made());
    struct stat rewritten {};
    ASSERT_EQ(stat(file.c_str(), &rewritten), 0);
    EXPECT_EQ(rewritten.st_mode & ALLPERMS, 0640u);
    EXPECT_EQ(getxattr(file.c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_FALSE(theyMayOpen(file));
    ASSERT_EQ(removexattr(folder.c_str(), "system.posix_acl_default"), 0);
  }
}

// The lock, the work file and its claim that a change makes are what their modes say they are: the user that the
// folder's default ACL names opens none of them, not even the lock of a file that root's group may write, whose mode
// lets that group in.
TEST_F(RootsRewrite, GivesItsLockWorkFileAndClaimNoAclOfTheirFolder) {
  constexpr char kFolder[] = "/etc/cim/vorkad";
  const std::string file = std::string(kFolder) + "/vorkadRMPref";
  writeFile(file, "DumpFileRetentionCount:10\n");
  ASSERT_EQ(chmod(file.c_str(), 0660), 0);
  const std::string acl = aclNaming(kOtherUser);
  ASSERT_EQ(setxattr(kFolder, "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  const auto carriesAcl = [](const std::string& path) {
    return getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) >= 0;
  };
  std::map<std::string, bool> acls;
  {
    const BeforeFileCalls atRename([&](std::string_view call, const std::string& path, size_t) {
      if (call != "rename" || path != file) return;
      for (const std::string& made : {file + ".%", file + ".%.claim"}) acls[made] = carriesAcl(made);
    });
    ASSERT_EQ(CRM_SetDumpRetentionCount(7), 0u);
  }
  ASSERT_EQ(removexattr(kFolder, "system.posix_acl_default"), 0);
  EXPECT_EQ(readFile(file), "DumpFileRetentionCount:7\n");
  acls[file + ".lock"] = carriesAcl(file + ".lock");
  EXPECT_THAT(acls, testing::Each(testing::Pair(testing::_, false)));
  EXPECT_THAT(acls, SizeIs(3));
  EXPECT_FALSE(theyMayOpen(file + ".lock"));
}

}  // namespace
}  // namespace test
