// Each rewrite of a host file meets every shortage of room, a read-only volume, a kill at every moment, and a failure
// of each of its file calls.
#include <hbarm/bindings.h>
#include <hbarm/dump_files.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>
#include <hbarm/wwn_management.h>

#include <sys/stat.h>

#include <filesystem>

#include "config/wwn/manager.h"
#include "mishaps.h"
#include "runtime/settings/host_settings.h"
#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "support/file_faults.h"
#include "support/library_test.h"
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
    {"SolarisOption", "/kernel/drv/tmfc.conf", "other=1;\n", "lun-queue-depth=1;\n", "lun-queue-depth=256;\n",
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

/// The group writes the settings files too, and so may hold their locks, as far as the umask lets it; only root
/// writes the others.
mode_t lockModeOf(const std::string& path) {
  const mode_t mask = umask(0);
  umask(mask);
  return (path == kConfiguration || path == kPreferences ? 0660 : 0600) & ~mask;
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
  EXPECT_THAT(std::vector(steps.end() - 3, steps.end()),
              ElementsAre("fsync " + rewrite.path + ".%", "rename " + rewrite.path, "fsync " + folder));
  EXPECT_EQ(versionIn(rewrite.path), "new");
  EXPECT_EQ(modeOf(rewrite.path), kMode);
  EXPECT_EQ(modeOf(rewrite.path + ".lock"), lockModeOf(rewrite.path));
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
