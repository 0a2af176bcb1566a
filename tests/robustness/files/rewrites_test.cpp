// Each rewrite of a host file meets every shortage of room, a read-only volume, a kill at every moment, and a failure
// of each of its file calls.
#include <hbarm/bindings.h>
#include <hbarm/dump_files.h>
#include <hbarm/host_list.h>
#include <hbarm/option_files.h>

#include <sys/stat.h>

#include <filesystem>

#include "mishaps.h"
#include "runtime/settings/host_settings.h"
#include "support/file_faults.h"
#include "support/library_test.h"

namespace test {
namespace {

namespace fs = std::filesystem;

struct Rewrite {
  std::string name;
  std::string path;
  std::string otherLine;  ///< Repeated in front, so that a write can fail part of the way.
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

INSTANTIATE_TEST_SUITE_P(Each, SharedRewrites, testing::ValuesIn(kRewrites), testing::PrintToStringParamName());

TEST_P(SharedRewrites, KeepTheModeAndGiveTheLockToTheWriterAlone) {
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
  EXPECT_EQ(modeOf(rewrite.path + ".lock"), 0600u);
}

TEST_P(SharedRewrites, AnswerAnErrorExactlyWhenAFailedFileCallLeftTheFileAsItWas) {
  size_t calls = 0;
  {
    const FileFault none;
    ASSERT_EQ(rewrite.run(), 0u);
    calls = none.calls();
  }
  ASSERT_EQ(versionIn(rewrite.path), "new");
  for (size_t failing = 1; failing <= calls; ++failing) {
    SCOPED_TRACE("file call " + std::to_string(failing) + " of " + std::to_string(calls) + " failed");
    startAfresh();
    RM_STATUS status = 0;
    {
      const FileFault fault(failing);
      status = rewrite.run();
    }
    ASSERT_EQ(versionIn(rewrite.path), status == 0 ? "new" : "old") << "status " << status;
    ASSERT_EQ(modeOf(rewrite.path), kMode);
    for (const std::string& written : {rewrite.path, rewrite.backup}) ASSERT_FALSE(exists(written + ".%")) << written;
  }
}

}  // namespace
}  // namespace test
