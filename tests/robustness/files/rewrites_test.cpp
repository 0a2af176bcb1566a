// Each rewrite of a host file meets every shortage of room, a read-only volume, a kill at every moment, and a failure
// of each of its file calls.
#include <hbarm/bindings.h>
#include <hbarm/dump_files.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <hbarm/wwn_management.h>

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstring>
#include <filesystem>

#include "config/wwn/manager.h"
#include "mishaps.h"
#include "runtime/settings/host_settings.h"
#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "support/file_faults.h"
#include "support/library_test.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {
namespace {

namespace fs = std::filesystem;

struct Rewrite {
  std::string name;
  std::string path;
  /// Repeated in front, so that a write can fail part of the way. None for a file that holds only the line that
  /// changes.
  std::string otherLine;
  std::string oldEnd;
  std::string newEnd;
  RM_STATUS (*run)();
  std::string backup;  ///< Where a kill may leave the old text instead.
};

void PrintTo(const Rewrite& rewrite, std::ostream* out) { *out << rewrite.name; }

HBA_NAME firstPort() { return nameOf(*sim::host().portAt(0)); }

RM_STATUS setBindingSupport() {
  sim::driver().version = "7.4.0.1";
  return LRM_SetBindingSupport(firstPort(), 0x1001);
}

RM_STATUS addModprobeOptions() {
  uint32_t count = 0;
  uint32_t width = 0;
  RM_STATUS status = 0;
  char* table = LinuxReadModprobeFile(&count, &width, &status);
  if (status == 0) status = LinuxWriteModprobeFile(count, width, table, 1, "options tmfc a=1\n");
  std::free(table);
  return status;
}

/// Rewrites the last row of a line table, which holds the line that changes.
void setLastRow(char* table, uint32_t count, uint32_t width, std::string_view row) {
  ASSERT_GT(count, 0u);
  ASSERT_LT(row.size(), width);
  std::memset(table + size_t{count - 1} * width, 0, width);
  row.copy(table + size_t{count - 1} * width, row.size());
}

RM_STATUS rewriteLinuxTable() {
  uint32_t count = 0;
  uint32_t width = 0;
  RM_STATUS status = 0;
  char* table = LinuxReadConfFile(&count, &width, &status);
  if (status == 0) {
    setLastRow(table, count, width, "tmfc_lun_queue_depth=2;\n");
    status = LinuxWriteConfFile(count, width, table);
  }
  std::free(table);
  return status;
}

RM_STATUS rewriteSolarisTable() {
  uint32_t count = 0;
  uint32_t width = 0;
  char* table = nullptr;
  uint8_t* states = nullptr;
  const RM_STATUS status = SolarisReadConfFile(&count, &width, &table, &states, 0, 3, "tmfc");
  if (status != 0) return status;
  setLastRow(table, count, width, "lun-queue-depth=2;\n");
  return SolarisWriteConfFile(count, 0, width, table, states, 3, "tmfc");
}

RM_STATUS readRetentionCount() {
  uint32_t count = 0;
  return CRM_GetDumpRetentionCount(&count);
}

constexpr char kConfiguration[] = "/etc/cim/vorkad/vorkadRMConfig";
constexpr char kPreferences[] = "/etc/cim/vorkad/vorkadRMPref";
constexpr char kHostList[] = "/etc/cim/vorkad/hbahosts.lst";
constexpr char kLinuxOptions[] = "/etc/driver/tmfc.conf";
constexpr RM_IP_INFO kAddress{.address = {10, 0, 0, 2}};
const std::string kHostEntry = "10.0.0.2" + std::string(40, ' ') + "# b\n";

const Rewrite kRewrites[] = {
    {"Setting", kConfiguration, "Other:1\n", "MngmtHostIpAddress:10.0.0.1\n", "MngmtHostIpAddress:10.0.0.2\n",
     [] { return hbarm::setMgmntHostIpAddress("10.0.0.2"); }},
    {"AddedSetting", kConfiguration, "Other:1\n", "", "MngmtHostIpAddress:10.0.0.2\n",
     [] { return hbarm::setMgmntHostIpAddress("10.0.0.2"); }},
    {"DumpDirectory", kConfiguration, "Other:1\n", "DumpDir:/old\n", "DumpDir:/vmfs/volumes/store\n",
     [] { return CRM_SetDumpDirectory("store"); }},
    {"RetentionCount", kPreferences, "", "DumpFileRetentionCount:10\n", "DumpFileRetentionCount:7\n",
     [] { return CRM_SetDumpRetentionCount(7); }},
    // A reader that finds no count stores the default.
    {"StoredDefault", kPreferences, "", "", "DumpFileRetentionCount:10\n", readRetentionCount},
    {"AddedHost", kHostList, "10.0.0.1 # a\n", "", kHostEntry,
     [] { return CRM_AddOrReplaceHostInHostFile("b", kAddress); }},
    {"MovedHost", kHostList, "10.0.0.1 # a\n", "10.0.0.9 # b\n", kHostEntry,
     [] { return CRM_AddOrReplaceHostInHostFile("b", kAddress); }},
    {"RemovedHost", kHostList, "10.0.0.1 # a\n", kHostEntry, "",
     [] { return CRM_RemoveHostInHostFile("b", kAddress); }},
    {"LinuxOption", kLinuxOptions, "other=1;\n", "tmfc_lun_queue_depth=1;\n", "tmfc_lun_queue_depth= 256;\n",
     [] { return SdpLinuxPermGlobalV1(firstPort(), "lun-queue-depth=256", 0); }, "/etc/driver/tmfc.conf.old"},
    {"BindingSupport", kLinuxOptions, "other=1;\n", "tmfc0_automap=0\ntmfc0_fcp_bind_method=1\n",
     "int tmfc0_automap = 1;\nint tmfc0_fcp_bind_method = 3;\n", setBindingSupport, "/etc/driver/tmfc.conf.old"},
    {"ModprobeOptions", "/etc/modprobe.conf", "alias x y\n", "# Vorkad tmfc options\n",
     "# Vorkad tmfc options\noptions tmfc a=1\n", addModprobeOptions, "/etc/modprobe.conf.old"},
    {"CleanedModprobe", "/etc/modprobe.conf", "alias x y\n", "# Vorkad tmfc options\n", "",
     [] { return LinuxCleanupModprobeFile("/etc/modprobe.conf"); }, "/etc/modprobe.conf.old"},
    // A port's line before the global one is written in decimal, whatever the global line's form.
    {"PortLinuxOption", kLinuxOptions, "other=1;\n", "tmfc0_lun_queue_depth=1;\ntmfc_lun_queue_depth=0x10;\n",
     "tmfc0_lun_queue_depth= 256;\ntmfc_lun_queue_depth=0x10;\n",
     [] { return SdpLinuxPermSpecific(firstPort(), "lun-queue-depth=256", 0); }, "/etc/driver/tmfc.conf.old"},
    {"LinuxTable", kLinuxOptions, "other=1;\n", "tmfc_lun_queue_depth=1;\n", "tmfc_lun_queue_depth=2;\n",
     rewriteLinuxTable, "/etc/driver/tmfc.conf.old"},
    {"SolarisTable", "/kernel/drv/tmfc.conf", "other=1;\n", "lun-queue-depth=1;\n", "lun-queue-depth=2;\n",
     rewriteSolarisTable, "/kernel/drv/tmfc.conf.old"},
    {"PortSolarisOption", "/kernel/drv/tmfc.conf", "other=1;\n", "lun-queue-depth=1;\n",
     "lun-queue-depth=1;\ntmfc0-lun-queue-depth=256;\n",
     [] { return SdpSolarisPermSpecific(firstPort(), "lun-queue-depth=256", 0); }, "/kernel/drv/tmfc.conf.old"},
    {"SolarisOption", "/kernel/drv/tmfc.conf", "other=1;\n", "lun-queue-depth=1;\n", "lun-queue-depth=256;\n",
     [] { return SdpSolarisPermGlobal(firstPort(), "lun-queue-depth=256", 0); }, "/kernel/drv/tmfc.conf.old"},
    {"AddedSolarisOption", "/kernel/drv/tmfc.conf", "other=1;\n", "", "lun-queue-depth=256;\n",
     [] { return SdpSolarisPermGlobal(firstPort(), "lun-queue-depth=256", 0); }, "/kernel/drv/tmfc.conf.old"},
};

class Rewrites : public LibraryTest, public testing::WithParamInterface<Rewrite> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    fs::create_directories("/vmfs/volumes/store");
    mountVolume(volume, 32 * kPage);
    startAfresh();
  }

  void startAfresh() {
    for (const std::string& name : filesIn(volume)) fs::remove_all(volume + "/" + name);
    fs::remove("/etc/tmfc.conf");
    fs::create_symlink(kLinuxOptions, "/etc/tmfc.conf");
    writeFile(rewrite.path, oldText);
  }

  /// A name for what a file holds, since the texts are too long for a report.
  std::string versionIn(const std::string& path) const {
    if (!exists(path)) return "missing";
    const std::string text = readFile(path);
    if (text == oldText) return "old";
    return text == newText ? "new" : "damaged";
  }

  /// The old text ends a byte short of its last page, so that one which grows needs another.
  std::string otherLines() const {
    if (rewrite.otherLine.empty()) return "";
    const size_t size = 2 * kPage - 1 - rewrite.oldEnd.size();
    std::string lines(size % rewrite.otherLine.size(), ' ');
    while (lines.size() < size) lines += rewrite.otherLine;
    return lines;
  }

  const Rewrite& rewrite = GetParam();
  const std::string volume = rewrite.path.substr(0, rewrite.path.find('/', 1));
  const std::string oldText = otherLines() + rewrite.oldEnd;
  const std::string newText = otherLines() + rewrite.newEnd;
};

INSTANTIATE_TEST_SUITE_P(Each, Rewrites, testing::ValuesIn(kRewrites), testing::PrintToStringParamName());

TEST_P(Rewrites, FailWithoutHarmUntilThereIsRoom) {
  size_t pages = 0;
  for (; pages < 10; ++pages) {
    leaveRoom(volume, pages);
    if (rewrite.run() == 0) break;
    ASSERT_EQ(versionIn(rewrite.path), "old") << pages << " pages free";
    startAfresh();
  }
  EXPECT_GT(pages, 0u);
  EXPECT_EQ(versionIn(rewrite.path), "new") << pages << " pages free";
}

TEST_P(Rewrites, FailOnAReadOnlyVolume) {
  makeReadOnly(volume);
  EXPECT_NE(rewrite.run(), 0u);
  EXPECT_EQ(versionIn(rewrite.path), "old");
}

TEST_P(Rewrites, LeaveAWholeVersionWheneverTheyAreKilled) {
  size_t change = 1;
  for (; killAfterChange(change, volume, rewrite.run); ++change) {
    SCOPED_TRACE("killed after change " + std::to_string(change));
    const std::string version = versionIn(rewrite.path);
    if (version == "old") {
      // Whatever was left behind, a work file or a lock, is not in the way.
      ASSERT_EQ(rewrite.run(), 0u);
      ASSERT_EQ(versionIn(rewrite.path), "new");
    } else if (version != "new") {
      ASSERT_EQ(versionIn(rewrite.backup), "old") << "the file is " << version;
    }
    startAfresh();
  }
  EXPECT_GT(change, 1u);
  EXPECT_EQ(versionIn(rewrite.path), "new");
}

/// The group may write the settings files too, and then, and only then, hold their locks; only root writes the
/// others.
mode_t lockModeOf(const std::string& path) {
  struct stat file {};
  EXPECT_EQ(stat(path.c_str(), &file), 0) << path;
  const bool groupWrites = (file.st_mode & S_IWGRP) != 0;
  return path == kConfiguration || path == kPreferences ? (groupWrites ? 0660 : 0600) : 0600;
}

/// The rewrites that go through the shared-file helper.
class SharedRewrites : public Rewrites {
 protected:
  static mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & ALLPERMS;
  }

  /// An administrator's choice, which a rewrite keeps.
  static constexpr mode_t kMode = 02640;

  void startAfresh() {
    Rewrites::startAfresh();
    ASSERT_EQ(chmod(rewrite.path.c_str(), kMode), 0);
  }

  void SetUp() override {
    Rewrites::SetUp();
    startAfresh();
  }
};

/// Runs a writer once for each file call that a run of it makes, with the lock `lock` removed just before that call,
/// as a clean-up may remove it at any moment, and judges each run. Each run starts afresh.
template <class Answer>
void removeTheLockAtEachStep(const std::string& lock, const std::function<void()>& startAfresh,
                             const std::function<Answer()>& run, const std::function<void(const Answer&)>& judge) {
  size_t calls = 0;
  startAfresh();
  {
    const BeforeFileCalls count([](std::string_view, const std::string&, size_t) {});
    run();
    calls = count.calls();
  }
  int removals = 0;
  for (size_t step = 1; step <= calls && !testing::Test::HasFatalFailure(); ++step) {
    SCOPED_TRACE("the lock removed before file call " + std::to_string(step) + " of " + std::to_string(calls));
    startAfresh();
    std::optional<Answer> answer;
    {
      const BeforeFileCalls removal([&](std::string_view, const std::string&, size_t number) {
        if (number == step) removals += unlink(lock.c_str()) == 0;
      });
      answer = run();
    }
    judge(*answer);
  }
  // The lock is there for most of the change.
  EXPECT_GT(removals, 3);
}

/// What a change of World Wide Names answers: the status and the detail.
using NameAnswer = std::pair<RM_STATUS, RM_WWN_STATUS>;

RM_STATUS statusOf(RM_STATUS status) { return status; }
RM_STATUS statusOf(const NameAnswer& answer) { return answer.first; }

/// Runs a writer without a failure, which must succeed, and then once for each file call that that run made, with
/// that call failing, or every call from it on, until a judgement fails. Each run starts afresh.
template <class Answer>
void failEachFileCall(const std::function<void()>& startAfresh, const std::function<Answer()>& run,
                      const std::function<void(const Answer&)>& judge) {
  for (const size_t failures : {size_t{1}, kEveryLaterCall}) {
    size_t calls = 0;
    for (size_t failing = 0; failing <= calls && !testing::Test::HasFatalFailure(); ++failing) {
      SCOPED_TRACE(failing == 0 ? "no file call failed"
                                : "file call " + std::to_string(failing) + " of " + std::to_string(calls) +
                                      (failures == 1 ? " failed" : " and every later one failed"));
      startAfresh();
      std::optional<Answer> answer;
      {
        const FileFault fault(failing, failures);
        answer = run();
        if (failing == 0) calls = fault.calls();
      }
      ASSERT_TRUE(failing > 0 || statusOf(*answer) == 0) << "status " << statusOf(*answer);
      judge(*answer);
    }
    EXPECT_GT(calls, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, SharedRewrites, testing::ValuesIn(kRewrites), testing::PrintToStringParamName());

TEST_P(SharedRewrites, KeepTheModeAndGiveTheLockToTheWritersAlone) {
  std::vector<std::string> steps;
  {
    const FileFault none;
    ASSERT_EQ(rewrite.run(), 0u);
    steps = none.durableSteps();
  }
  // The text is on the disk before the rename, and the rename before the answer.
  const std::string folder = fs::path(rewrite.path).parent_path();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_THAT(std::vector(steps.end() - 2, steps.end()), ElementsAre("rename " + rewrite.path, "fsync " + folder));
  EXPECT_THAT(std::vector(steps.begin(), steps.end() - 2), Contains("fsync " + rewrite.path + ".%"));
  EXPECT_EQ(versionIn(rewrite.path), "new");
  EXPECT_EQ(modeOf(rewrite.path), kMode);
  EXPECT_EQ(modeOf(rewrite.path + ".lock"), lockModeOf(rewrite.path));
}

// A writer whose lock went makes its change again of the text then read: it must make the same change, and it
// answers success only with that change in the file. A pass that raced leaves the backup as it was.
TEST_P(SharedRewrites, MakeTheirChangeOnceWhereverTheirLockIsRemoved) {
  removeTheLockAtEachStep<RM_STATUS>(
      rewrite.path + ".lock", [this] { startAfresh(); }, rewrite.run,
      [this](RM_STATUS status) {
        ASSERT_EQ(status, 0u);
        ASSERT_EQ(versionIn(rewrite.path), "new");
        if (!rewrite.backup.empty()) {
          ASSERT_EQ(versionIn(rewrite.backup), "old");
        }
      });
}

// A clean-up that removes the lock in every pass, just as the work file reaches the disk, wins: the change fails in
// the end, and the backup still holds the text from before the last change that was made.
/// The rewrites that keep the text that they replace.
using BackedRewrites = SharedRewrites;

std::vector<Rewrite> backedRewrites() {
  std::vector<Rewrite> backed;
  std::ranges::copy_if(kRewrites, std::back_inserter(backed), [](const Rewrite& row) { return !row.backup.empty(); });
  return backed;
}

INSTANTIATE_TEST_SUITE_P(Each, BackedRewrites, testing::ValuesIn(backedRewrites()), testing::PrintToStringParamName());

TEST_P(BackedRewrites, LeaveTheBackupAsItWasWhenEveryPassRaces) {
  writeFile(rewrite.backup, "older");
  const std::string lock = rewrite.path + ".lock";
  RM_STATUS status = 0;
  {
    const BeforeFileCalls removal([&](std::string_view call, const std::string& path, size_t) {
      if (call == "fsync" && path == rewrite.path + ".%") unlink(lock.c_str());
    });
    status = rewrite.run();
  }
  EXPECT_NE(status, 0u);
  EXPECT_EQ(versionIn(rewrite.path), "old");
  EXPECT_EQ(readFile(rewrite.backup), "older");
}

// Once the backup is renamed, the change is made: a pass that races after it would leave the backup with the text
// that the file still holds, and after passes that all race, the text from before the last real change would be gone.
TEST_P(BackedRewrites, AreMadeOnceTheirBackupIsRenamed) {
  writeFile(rewrite.backup, "older");
  const std::string lock = rewrite.path + ".lock";
  RM_STATUS status = 99;
  {
    const BeforeFileCalls removal([&](std::string_view call, const std::string& path, size_t) {
      if (call == "rename" && path == std::filesystem::weakly_canonical(rewrite.backup)) unlink(lock.c_str());
    });
    status = rewrite.run();
  }
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(versionIn(rewrite.path), "new");
  EXPECT_EQ(versionIn(rewrite.backup), "old");
}

// A clean-up that removes the lock at nearly every take and at every pass that got it wins in the end: one bounded
// loop of passes takes the lock once in each, and the change fails with the file as it was.
TEST_P(SharedRewrites, GiveUpAfterABoundedNumberOfPassesBehindACleanUpThatAlwaysWins) {
  const std::string lock = rewrite.path + ".lock";
  size_t taken = 0;
  RM_STATUS status = 0;
  {
    const BeforeFileCalls removal([&](std::string_view call, const std::string& path, size_t) {
      const bool atTake = call == "flock" && path == lock && ++taken % 100 != 0;
      if (atTake || (call == "fsync" && path == rewrite.path + ".%")) unlink(lock.c_str());
    });
    status = rewrite.run();
  }
  EXPECT_NE(status, 0u);
  EXPECT_EQ(versionIn(rewrite.path), "old");
  EXPECT_LE(taken, 1000u);
}

// A new backup gives nobody more than the file it keeps: a private file's old text stays private. One that is there
// keeps its own.
TEST_P(BackedRewrites, MakeANewBackupWithTheOwnerGroupAndModeOfTheFile) {
  const gid_t group = whyNoOtherUser().empty() ? kOtherGroup : 0;
  for (const mode_t mode : {0600, 0640, 02660}) {
    SCOPED_TRACE(mode);
    startAfresh();
    ASSERT_EQ(chown(rewrite.path.c_str(), 0, group), 0);
    ASSERT_EQ(chmod(rewrite.path.c_str(), mode), 0);
    ASSERT_EQ(rewrite.run(), 0u);
    struct stat backup {};
    ASSERT_EQ(stat(rewrite.backup.c_str(), &backup), 0);
    EXPECT_EQ(std::tuple(backup.st_uid, backup.st_gid, backup.st_mode & ALLPERMS), std::tuple(0u, group, mode));
    EXPECT_EQ(versionIn(rewrite.backup), "old");
  }
  writeFile(rewrite.backup, "older");
  ASSERT_EQ(chmod(rewrite.backup.c_str(), 0604), 0);
  ASSERT_EQ(rewrite.run(), 0u);
  EXPECT_EQ(modeOf(rewrite.backup), 0604u);
}

constexpr char kAccessAcl[] = "system.posix_acl_access";

/// The ACL names the visitor where the simulated host has one; elsewhere the host maps root alone, and refuses an ACL
/// that names anyone else.
std::string accessAcl() { return aclNaming(whyNoOtherUser().empty() ? kOtherUser : 0); }

std::optional<std::string> attributeOf(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<size_t>(size));
  return value;
}

// The new file takes the old one's access ACL and its other attributes before it takes its place, and where the file
// system refuses the ACL, the users it named lose their access, and the owning group keeps only its own share.
TEST_P(SharedRewrites, KeepTheAclAndTheAttributesOfTheFileOrGiveNobodyMore) {
  struct Case {
    const char* what;
    bool refused;
    std::optional<std::string> acl;
    mode_t mode;
  };
  const Case cases[] = {
      {"taken", false, accessAcl(), kMode | 0660},
      {"refused", true, std::nullopt, kMode | 0640},
  };
  const auto withAttributes = [this] {
    startAfresh();
    ASSERT_EQ(setxattr(rewrite.path.c_str(), kAccessAcl, accessAcl().data(), accessAcl().size(), 0), 0);
    ASSERT_EQ(setxattr(rewrite.path.c_str(), "user.origin", "admin", 5, 0), 0);
    ASSERT_EQ(modeOf(rewrite.path), kMode | 0660);
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    withAttributes();
    size_t copied = 0;
    {
      const BeforeFileCalls count([&](std::string_view call, const std::string& path, size_t number) {
        if (call == "fsetxattr" && path == rewrite.path + ".%" && copied == 0) copied = number;
      });
      ASSERT_EQ(rewrite.run(), 0u);
    }
    if (row.refused) {
      // Both attributes, one call after the other.
      withAttributes();
      ASSERT_GT(copied, 0u);
      const FileFault refusal(copied, 2);
      ASSERT_EQ(rewrite.run(), 0u);
    }
    EXPECT_EQ(versionIn(rewrite.path), "new");
    EXPECT_EQ(attributeOf(rewrite.path, kAccessAcl), row.acl);
    EXPECT_EQ(attributeOf(rewrite.path, "user.origin"),
              row.refused ? std::nullopt : std::optional<std::string>("admin"));
    EXPECT_EQ(modeOf(rewrite.path), row.mode);
  }
}

TEST_P(SharedRewrites, SucceedWhereThereIsNothingToSynchronise) {
  const NothingToSynchronise none;
  EXPECT_EQ(rewrite.run(), 0u);
  EXPECT_EQ(versionIn(rewrite.path), "new");
}

TEST_P(SharedRewrites, AnswerAnErrorExactlyWhenAFailedFileCallLeftTheFileAsItWas) {
  const auto judge = [this](RM_STATUS status) {
    ASSERT_EQ(versionIn(rewrite.path), status == 0 ? "new" : "old") << "status " << status;
    ASSERT_EQ(modeOf(rewrite.path), kMode);
    for (const std::string& written : {rewrite.path, rewrite.backup}) ASSERT_FALSE(exists(written + ".%")) << written;
  };
  failEachFileCall<RM_STATUS>([this] { startAfresh(); }, rewrite.run, judge);
}

/// A change of a port's World Wide Names, which the WWN worker writes down in the record file before the adapter.
struct NameChange {
  std::string name;
  uint32_t type;
  uint32_t pending;  ///< The kind of change that the port's record then holds.
  RM_WWN_STATUS detail;
  /// Where the adapter keeps names of that kind.
  std::optional<sim::NamePair> (*held)(sim::Port& port);
};

void PrintTo(const NameChange& change, std::ostream* out) { *out << change.name; }

const NameChange kNameChanges[] = {
    {"NonVolatile", 1, 2, 6, sim::storedNames},
    {"Volatile", 0, 1, 5, [](sim::Port& port) { return port.part<sim::Names>().volatilePair; }},
};

constexpr sim::NamePair kNewNames{0x2001025357AA0001, 0x2000025357AA0001};
const std::string kRecords = "/etc/cim/vorkad/RMRepository/wwnmgmt.dat";

class RecordedNameChanges : public LibraryTest, public testing::WithParamInterface<NameChange> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // Another agent's change is pending for another board, and stays so.
    freshManager();
    ASSERT_EQ(changeNames(kBrevik, {0x2001025357BB0001, 0x2000025357BB0001}, 1), NameAnswer(0, 6));
    oldRecords = readFile(kRecords);
    ASSERT_THAT(oldRecords, SizeIs(6 * 96));
    newRecords = oldRecords;
    const sim::Memory record(&newRecords[kUlmar * 96], 96);
    record.setWwn(68, kNewNames.wwpn);
    record.setWwn(76, kNewNames.wwnn);
    record.setLe32(84, change.pending);
    sim::Port& ulmar = port(kUlmar);
    flashBefore = ulmar.part<sim::Regions>().present();
    volatileBefore = ulmar.part<sim::Names>().volatilePair;
    heldBefore = change.held(port(kUlmar));
    ASSERT_NE(heldBefore, kNewNames);
  }

  /// As an agent starts, with every board set up, so that the change alone makes file calls.
  void startAfresh() {
    putTheAdapterBack();
    writeFile(kRecords, oldRecords);
    freshManager();
    ASSERT_EQ(hbarm::gMainWWNMgmt.WWNMgmtInit(/*single=*/false, {}), 0u);
  }

  /// The adapter as it was before the first trial: what the last trial's change wrote to it is gone.
  void putTheAdapterBack() {
    const auto lock = host.lock();
    sim::Port& ulmar = *host.portAt(kUlmar);
    ulmar.part<sim::Regions>().adopt(flashBefore, {});
    ulmar.part<sim::Names>().volatilePair = volatileBefore;
  }

  static void freshManager() {
    std::destroy_at(&hbarm::gMainWWNMgmt);
    std::construct_at(&hbarm::gMainWWNMgmt);
  }

  /// Asks until the change is collected.
  NameAnswer changeNames(uint32_t board, sim::NamePair names, uint32_t type) {
    NameAnswer answer;
    const HBA_NAME portName = wwpn(board);
    EXPECT_TRUE(eventually([&] {
      answer.first = LRM_ChangeWWN(portName, sim::toSnia(names.wwpn), sim::toSnia(names.wwnn), type, &answer.second);
      return answer.first != 97;
    }));
    return answer;
  }

  std::string versionOfRecords() const {
    const std::string records = readFile(kRecords);
    if (records == oldRecords) return "old";
    return records == newRecords ? "new" : "damaged";
  }

  /// The answer, the records and the adapter agree.
  void judge(const NameAnswer& answer) {
    const bool changed = answer.first == 0;
    if (changed) {
      ASSERT_EQ(answer, NameAnswer(0, change.detail));
    } else {
      // A failed file call of the port's lock is a busy adapter.
      ASSERT_THAT(answer, testing::AnyOf(NameAnswer(179, 0), NameAnswer(64, 0)));
    }
    ASSERT_EQ(versionOfRecords(), changed ? "new" : "old");
    ASSERT_EQ(change.held(port(kUlmar)), changed ? kNewNames : heldBefore);
    ASSERT_FALSE(exists(kRecords + ".%"));
  }

  const NameChange& change = GetParam();
  std::string oldRecords;
  std::string newRecords;
  std::optional<sim::NamePair> heldBefore;
  std::map<uint32_t, sim::Data> flashBefore;
  std::optional<sim::NamePair> volatileBefore;
};

INSTANTIATE_TEST_SUITE_P(Each, RecordedNameChanges, testing::ValuesIn(kNameChanges), testing::PrintToStringParamName());

// The adapter is written only once the file holds the change, and what the file holds afterwards is the answer.
TEST_P(RecordedNameChanges, FailExactlyWhenAFailedFileCallLeftTheRecordsAndTheAdapterAsTheyWere) {
  failEachFileCall<NameAnswer>([this] { startAfresh(); },
                               [this] { return changeNames(kUlmar, kNewNames, change.type); },
                               [this](const NameAnswer& answer) { judge(answer); });
}

TEST_P(RecordedNameChanges, AreMadeOnceWhereverTheLockOfTheRecordsIsRemoved) {
  removeTheLockAtEachStep<NameAnswer>(
      kRecords + ".lock", [this] { startAfresh(); }, [this] { return changeNames(kUlmar, kNewNames, change.type); },
      [this](const NameAnswer& answer) {
        ASSERT_EQ(answer, NameAnswer(0, change.detail));
        judge(answer);
      });
}

TEST_P(RecordedNameChanges, KeepTheAclAndTheAttributesOfTheRecords) {
  startAfresh();
  ASSERT_EQ(setxattr(kRecords.c_str(), kAccessAcl, accessAcl().data(), accessAcl().size(), 0), 0);
  ASSERT_EQ(setxattr(kRecords.c_str(), "user.origin", "admin", 5, 0), 0);
  ASSERT_EQ(changeNames(kUlmar, kNewNames, change.type), NameAnswer(0, change.detail));
  EXPECT_EQ(versionOfRecords(), "new");
  EXPECT_EQ(attributeOf(kRecords, kAccessAcl), accessAcl());
  EXPECT_EQ(attributeOf(kRecords, "user.origin"), "admin");
}

TEST_P(RecordedNameChanges, AreMadeWhenTheRecordsHoldThemThoughTheirFolderCannotBeSynchronised) {
  size_t renamed = 0;
  startAfresh();
  {
    const FileFault none;
    ASSERT_EQ(changeNames(kUlmar, kNewNames, change.type), NameAnswer(0, change.detail));
    renamed = none.callsUntil("rename " + kRecords);
  }
  ASSERT_GT(renamed, 0u);
  // The folder's open fails, and then the first call of putting the old records back.
  startAfresh();
  NameAnswer answer;
  {
    const FileFault fault(renamed + 1, 2);
    answer = changeNames(kUlmar, kNewNames, change.type);
  }
  judge(answer);
  EXPECT_EQ(versionOfRecords(), "new");
}

}  // namespace
}  // namespace test
