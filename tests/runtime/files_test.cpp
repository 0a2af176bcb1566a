#include "runtime/files.h"

#include <hbarm/bindings.h>
#include <hbarm/dump_files.h>
#include <hbarm/option_files.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime/settings/host_settings.h"
#include "support/file_faults.h"
#include "support/host_files.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;
namespace fs = std::filesystem;

constexpr char kData[] = "/tmp/shared/data";

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

mode_t modeOf(const std::string& path) { return statusOf(path).st_mode & ALLPERMS; }

void setMode(const std::string& path, mode_t mode) { ASSERT_EQ(chmod(path.c_str(), mode), 0) << path; }

bool changeData(std::string_view text) {
  return changeSharedFile(kData, DEFFILEMODE, [&](std::string_view) { return std::string(text); });
}

TEST(Files, AReplacementKeepsThePermissionsAndAFailedOneTheOldText) {
  mountVolume("/scratch", 16384);
  writeFile("/scratch/settings", "old");
  setMode("/scratch/settings", 02640);
  EXPECT_TRUE(replaceFile("/scratch/settings", "new"));
  EXPECT_EQ(modeOf("/scratch/settings"), 02640u);

  fillVolume("/scratch");
  EXPECT_FALSE(replaceFile("/scratch/settings", "newer"));
  EXPECT_THAT(filesIn("/scratch"), ElementsAre("filler", "settings", "settings.lock"));
  makeReadOnly("/scratch");
  EXPECT_FALSE(replaceFile("/scratch/settings", ""));
  EXPECT_EQ(readWholeFile("/scratch/settings"), "new");
}

TEST(Files, WhatACrashLeftAtTheWorkNameGoesWithTheNextReplacement) {
  writeFile("/tmp/shared/data.old", "older");
  writeFile("/tmp/shared/data.old.%", "cut");
  ASSERT_TRUE(replaceFile("/tmp/shared/data.old", "old"));
  EXPECT_THAT(filesIn("/tmp/shared"), ElementsAre("data.old", "data.old.lock"));
  EXPECT_EQ(readFile("/tmp/shared/data.old"), "old");
}

TEST(Files, ALockOnlyItsWriterMayOpenIsMadeOrNarrowed) {
  fs::create_directories("/tmp/shared");
  ASSERT_TRUE(changeData("one"));
  EXPECT_EQ(modeOf("/tmp/shared/data.lock"), 0600u);
  EXPECT_EQ(statusOf("/tmp/shared/data.lock").st_uid, 0u);

  // As older releases left them, with the file's mode.
  setMode("/tmp/shared/data.lock", 0644);
  ASSERT_TRUE(changeData("two"));
  EXPECT_EQ(modeOf("/tmp/shared/data.lock"), 0600u);
  setMode("/tmp/shared/data.lock", 0400);
  ASSERT_TRUE(changeData("three"));
  EXPECT_EQ(modeOf("/tmp/shared/data.lock"), 0400u);
  EXPECT_EQ(readFile(kData), "three");
}

TEST(Files, NothingButALockOfTheLibrariesIsTakenForOne) {
  struct Planted {
    const char* what;
    std::function<void()> plant;
    mode_t mode;
  };
  const std::vector<Planted> planted{
      {"a file with text", [] { writeFile("/tmp/shared/data.lock", "pid 12"); }, 0644},
      {"a second name of a file", [] { fs::create_hard_link("/tmp/shared/other", "/tmp/shared/data.lock"); }, 0644},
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
    EXPECT_EQ(changeSharedFile(file, [](std::string_view) { return "new"; }), row.changes);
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

/// A writer of a host file, with the file as a host may hold it before.
struct Writer {
  const char* name;
  std::string path;
  std::string old;
  mode_t mode;
  std::function<RM_STATUS()> write;
};

class HostFileWriters : public LibraryTest {
 protected:
  static void plant(const Writer& writer) {
    writeFile(writer.path, writer.old);
    setMode(writer.path, writer.mode);
  }

  static void linkDriverConfiguration(const std::string& target) {
    fs::remove("/etc/tmfc.conf");
    fs::create_symlink(target, "/etc/tmfc.conf");
  }

  /// The names in the file's folder that are neither its backup nor its lock.
  static std::vector<std::string> strayNamesBeside(const std::string& path) {
    std::vector<std::string> stray;
    const std::string name = fs::path(path).filename();
    for (const std::string& found : filesIn(fs::path(path).parent_path())) {
      if (found.starts_with(name) && !found.ends_with(".lock") && found != name && found != name + ".old") {
        stray.push_back(found);
      }
    }
    return stray;
  }

  const std::vector<Writer> writers{
      {"a setting", "/etc/cim/vorkad/vorkadRMConfig", "RepositoryDir:/tmp/RMRepository\nManagementHost:false\n", 0640,
       [] {
         const uint32_t on = 1;
         return setManagementHostMode(&on);
       }},
      {"the retention count", "/etc/cim/vorkad/vorkadRMPref", "DumpFileRetentionCount:3\n", 0660,
       [] { return CRM_SetDumpRetentionCount(7); }},
      {"the dump directory", "/etc/cim/vorkad/vorkadRMConfig", "LogFilePath:/tmp/rm.log\n", 0600,
       [] {
         fs::create_directories("/vmfs/volumes/datastore1");
         return CRM_SetDumpDirectory("datastore1");
       }},
      {"tmfc.conf", "/etc/driver/tmfc.conf", "tmfc_lun_queue_depth=8;\n", 0604,
       [this] {
         linkDriverConfiguration("driver/tmfc.conf");
         return SdpLinuxPermGlobalV1(wwpn(0), "lun-queue-depth=16", 0);
       }},
      {"a Solaris driver's file", "/kernel/drv/tmfc.conf", "lun-queue-depth=2;\na=1;\n", 0644,
       [this] { return SdpSolarisPermGlobal(wwpn(1), "lun-queue-depth=0x10", 0); }},
      {"the binding lines", "/etc/drivers/tmfc", "tmfc2_automap=0\ntmfc2_fcp_bind_method=1\n", 0640,
       [this] {
         linkDriverConfiguration("drivers/tmfc");
         driver.version = "7.4.0.1";
         return LRM_SetBindingSupport(wwpn(kBrevik), 0x1001);
       }},
      {"the modprobe file", "/etc/modprobe.d/cvn-tmfc.conf", "options tmfc tmfc_lun_queue_depth=8\n", 0600,
       [] { return LinuxWriteModprobeFile(0, 0, nullptr, 0, "options tmfc tmfc_lun_queue_depth=16"); }},
  };
};

TEST_F(HostFileWriters, KeepTheModeAndGiveTheLockToTheWriterAlone) {
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    plant(writer);
    ASSERT_EQ(writer.write(), 0u);
    EXPECT_NE(readFile(writer.path), writer.old);
    EXPECT_EQ(modeOf(writer.path), writer.mode);
    EXPECT_EQ(statusOf(writer.path).st_uid, 0u);
    EXPECT_EQ(modeOf(writer.path + ".lock"), 0600u);
  }
}

TEST_F(HostFileWriters, AFailedFileCallLeavesTheFileAsItWasAndIsAnError) {
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    plant(writer);
    size_t calls = 0;
    {
      const FileFault none;
      ASSERT_EQ(writer.write(), 0u);
      calls = none.calls();
    }
    const std::string changed = readFile(writer.path);
    ASSERT_NE(changed, writer.old);
    for (size_t failing = 1; failing <= calls; ++failing) {
      SCOPED_TRACE(failing);
      plant(writer);
      RM_STATUS status = 0;
      {
        const FileFault fault(failing);
        status = writer.write();
      }
      EXPECT_EQ(readFile(writer.path), status == 0 ? changed : writer.old);
      EXPECT_EQ(modeOf(writer.path), writer.mode);
      EXPECT_THAT(strayNamesBeside(writer.path), IsEmpty());
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace test
