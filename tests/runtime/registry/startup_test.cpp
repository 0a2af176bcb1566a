/*
 * Starts and ends the library on a simulated host and checks what that leaves behind: ports that
 * can be looked up and locked, files, and messages on the console. A port lookup is the usual
 * probe, with status 0 while the ports are known and 3 once they are forgotten. Failed starts get
 * special care, since some count as a start and others do not.
 */
#include <sched.h>
#include <sys/stat.h>

#include <filesystem>

#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/child_process.h"
#include "support/library_test.h"

namespace test {
namespace {

class StartUp : public LibraryTest {
 protected:
  // Replaces the inherited set-up with nothing, so that a test can arrange files and adapters
  // before the first start.
  void SetUp() override {}

  RM_STATUS lookUp(uint32_t instance) {
    uint32_t board = 99;
    const RM_STATUS status = LRM_GetBoardNumber(wwpn(instance), &board);
    // A failed lookup must leave the 99 alone; a successful one gives the instance back as the
    // board number.
    EXPECT_EQ(board, status == 0 ? instance : 99);
    return status;
  }
};

TEST_F(StartUp, AFirstStartNamesThePortsAndLeavesItsFiles) {
  useOnly(sim::ulmar());
  ASSERT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(lookUp(0), 0u);
  EXPECT_EQ(lookUp(1), 0u);
  EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);

  EXPECT_THAT(filesIn("/etc/cim/vorkad/misc"),
              ElementsAre("hba_lflock_100002564b000100.txt", "hba_lflock_100002564b000101.txt",
                          "hba_sflock_100002564b000100.txt", "hba_sflock_100002564b000101.txt"));
  const std::string settings = readFile("/etc/cim/vorkad/vorkadRMConfig");
  for (const char* key : {"RepositoryDir:", "LastFWDir:", "LogFilePath:", "ConfFilePath:"}) {
    EXPECT_THAT(settings, HasSubstr(key));
  }
  EXPECT_TRUE(exists("/tmp/RMRepository"));
  EXPECT_THAT(logText(), testing::MatchesRegex("\n*[^\n]*12\\.8\\.132\\.0[^\n]* \\(VaDiz.DLL\\)"));
}

TEST_F(StartUp, AnyUserButRootIsRefusedWithoutATrace) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "The sanitizer's own thread keeps a process out of a new user namespace.";
#endif
  const auto before = filesIn("/etc/cim/vorkad");
  // A user namespace without a mapping makes its member nobody.
  EXPECT_EQ(ChildProcess([] { return unshare(CLONE_NEWUSER) == 0 ? static_cast<int>(LRM_InitLib()) : 255; }).wait(),
            65);
  EXPECT_EQ(filesIn("/etc/cim/vorkad"), before);
}

TEST_F(StartUp, OnlyTheLastExitForgetsThePortsAndANewStartFindsThem) {
  // An exit before any start must not be counted. From a count of -1, two starts would reach only
  // 1, and the single exit below would already forget the ports.
  EXPECT_EQ(LRM_ExitLib(), 0u);
  EXPECT_EQ(lookUp(kBrevik), 3u);
  ASSERT_EQ(LRM_InitLib(), 0u);
  ASSERT_EQ(LRM_InitLib(), 0u);
  LRM_ExitLib();
  EXPECT_EQ(lookUp(kBrevik), 0u);
  LRM_ExitLib();
  EXPECT_EQ(lookUp(kBrevik), 3u);
  EXPECT_EQ(hbarm::PortLock(kBrevik).status(), 3u);

  ASSERT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(lookUp(kBrevik), 0u);
  EXPECT_TRUE(hbarm::PortLock(kBrevik));
}

TEST_F(StartUp, ARetryAfterAnUnusableRepositoryReallyStarts) {
  writeFile("/etc/cim/vorkad/vorkadRMConfig", "RepositoryDir:/tmp/blocked/repository\n");
  writeFile("/tmp/blocked", "a file, where a directory should be");
  EXPECT_THAT(consoleOf([] { EXPECT_EQ(LRM_InitLib(), 1u); }), HasSubstr("\nLRM_InitLib: Error calling getRepository"));

  std::filesystem::remove("/tmp/blocked");
  std::filesystem::create_directory("/tmp/blocked");
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(lookUp(kFennix), 0u);
  // One exit is enough to forget the ports, which shows that the failed start was not counted.
  LRM_ExitLib();
  EXPECT_EQ(lookUp(kFennix), 3u);
}

TEST_F(StartUp, AMissingHbaApiIsReportedButTheStartCounts) {
  writeFile("/etc/hba.conf", "");
  EXPECT_THAT(consoleOf([] { EXPECT_EQ(LRM_InitLib(), 1u); }), HasSubstr("\nLRM_InitLib: Error loading HbaApi"));
  // The file is still empty. This call succeeds because the first one counted as a start, although
  // it returned 1.
  EXPECT_EQ(LRM_InitLib(), 0u);
  EXPECT_EQ(lookUp(kUlmar), 0u);
}

TEST_F(StartUp, WithoutALockDirectoryNoPortCanBeLocked) {
  ASSERT_EQ(LRM_InitLib(), 0u);
  // Removing the directory is not enough, as a start makes it again; the read-only parent prevents
  // that.
  std::filesystem::remove_all("/etc/cim/vorkad/misc");
  makeReadOnly("/etc/cim/vorkad");
  EXPECT_THAT(consoleOf([&] { EXPECT_EQ(restart(), 1u); }), HasSubstr("\nLRM_InitLib: Error creating semaphores."));
  EXPECT_EQ(hbarm::PortLock(kUlmar).status(), 3u);
  EXPECT_EQ(hbarm::PortLock(wwpn(kUlmar)).status(), 1u);
}

TEST_F(StartUp, TheFirstBoardGivesTheByteOrderAndTheIniFileBeatsTheDefaults) {
  writeFile("/etc/cim/vorkad/rm.conf", "INSIZER=48\n");
  port(0).discoveryFlags = 0x100;
  restart();
  EXPECT_EQ(gHostEndian, 1u);
  EXPECT_EQ(hbarm::Options.INSIZER, 48u);
  EXPECT_EQ(hbarm::Options.OUTSIZER, 128u);
  // Clearing the flag does not bring the value back to 0; the start without adapters below does.
  port(0).discoveryFlags = 0;
  restart();
  EXPECT_EQ(gHostEndian, 1u);
  host.removeAdapters();
  EXPECT_EQ(restart(), 0u);
  EXPECT_EQ(gHostEndian, 0u);
}

TEST_F(StartUp, AnEarlyQueryDoesNotSpoilTheLaterAnswers) {
  uint32_t answer = 0;
  for (int round = 0; round < 2; ++round) {
    // The refused query must leave nothing behind that the same port's answers after the start
    // could come from. The second round repeats this after an exit.
    EXPECT_EQ(_IntGetHBAFeature(wwpn(kFennix), 300, &answer), 1u);
    ASSERT_EQ(LRM_InitLib(), 0u);
    EXPECT_EQ(hbarm::featureAnswer(wwpn(kFennix), hbarm::Feature::Fennix), 1u);
    EXPECT_TRUE(hbarm::CvnIsSli4(kFennix));
    LRM_ExitLib();
  }
}

}  // namespace
}  // namespace test
