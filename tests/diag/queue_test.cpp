#include "diag/procedures/in_use.h"
#include "diag/procedures/procedures.h"
#include "diag/queue/test_kinds.h"
#include "diag_test.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/traffic/loopback.h"
#include "support/firmware_images.h"

namespace test {
namespace {

using Queue = DiagTest;

TEST_F(Queue, ALoopbackPollsAsRunningAndThenAsFinished) {
  Signal go;
  driver.before(kLoopMode, [&](const sim::Request&) { go.await(); });
  freezeClock(1000);
  ASSERT_EQ(LRM_DiagLoopBackTest(wwpn(kBrevik), 0, 25, 0, &handle), 0u);
  EXPECT_EQ(handle, 0x00020000u);

  rm_diag_results results{};
  ASSERT_TRUE(eventually([&] { return resultsOf(kBrevik, handle).DiagState == 2; }));
  EXPECT_EQ(LRM_DiagGetResults(wwpn(kBrevik), handle, &results), 60u);
  advanceClock(1500ms);
  go.send();

  outcomeOf(kBrevik, handle);
  EXPECT_EQ(LRM_DiagGetResults(wwpn(kBrevik), handle, &results), 0u);
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.NumCycles, results.TimeToExecute}),
              ElementsAre(2, 6, 25, 1500));
  EXPECT_THAT(tallyOf(results), ElementsAre(0, 25, 0));
  EXPECT_EQ(port(kBrevik).part<sim::Loopback>().framesLooped, 25u);

  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kBrevik), handle), 0u);
  EXPECT_EQ(resultsOf(kBrevik, handle).DiagState, 5u);
}

TEST_F(Queue, TheRunTimeIsTheTimeThatPassedWhateverTheClockIsSetTo) {
  freezeClock(1000);
  std::optional<std::chrono::hours> step;
  driver.before(kLoopMode, [&](const sim::Request&) {
    if (!step) return;
    stepWallClock(*std::exchange(step, std::nullopt));
    advanceClock(1700ms);
  });
  for (const auto wallStep : {-1h, 1h}) {
    step = wallStep;
    EXPECT_EQ(run(kBrevik, LRM_DiagLoopBackTest, 0, 1, 0).TimeToExecute, 1700u) << wallStep.count();
  }
}

TEST_F(Queue, AnEndlessLoopbackKeepsQueriesOutUntilItIsCancelled) {
  handle = startEndlessLoopback(kUlmar);
  RM_PCI_REGISTERS registers;
  RM_BEACON_STATE beacon = 0;
  EXPECT_EQ(LRM_DiagReadPCIRegisters(wwpn(kUlmar), &registers), 60u);
  EXPECT_EQ(LRM_DiagBeaconState(wwpn(kUlmar), &beacon), 60u);
  EXPECT_EQ(LRM_DiagBeaconState(wwpn(kUlmar + 1), &beacon), 0u);

  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kUlmar), handle), 0u);
  EXPECT_EQ(outcomeOf(kUlmar, handle).DiagState, 5u);
  EXPECT_FALSE(port(kUlmar).part<sim::Loopback>().mode);
  EXPECT_TRUE(eventually([&] { return LRM_DiagReadPCIRegisters(wwpn(kUlmar), &registers) == 0; }));
}

TEST_F(Queue, PortsRunSideBySideAndEachInItsOwnOrder) {
  driver.recording = false;
  const uint32_t first = startEndlessLoopback(kBrevik);
  uint32_t second = 0;
  uint32_t third = 0;
  ASSERT_EQ(LRM_DiagLoopBackTestV2(wwpn(kBrevik), 1, 100'000, 0, &second, 1, nullptr), 0u);
  ASSERT_EQ(LRM_DiagLoopBackTest(wwpn(kBrevik), 0, 3, 0, &third), 0u);
  EXPECT_THAT(tallyOf(run(kFennix, LRM_DiagLoopBackTest, 1, 5, 0)), ElementsAre(0, 5, 0));
  EXPECT_EQ(resultsOf(kBrevik, second).DiagState, 1u);

  LRM_DiagCancelDiagnostic(wwpn(kBrevik), first);
  EXPECT_TRUE(eventually([&] { return resultsOf(kBrevik, second).DiagState == 2; }));
  EXPECT_EQ(resultsOf(kBrevik, third).DiagState, 1u);
  EXPECT_EQ(resultsOf(kBrevik, third).DiagTest, 11u);
  LRM_DiagCancelDiagnostic(wwpn(kBrevik), second);
  EXPECT_EQ(outcomeOf(kBrevik, third).ComplCycles, 3u);
}

TEST_F(Queue, AFullQueueRefusesAndACancelledTestFreesItsSlotWithoutRunning) {
  const uint32_t running = startEndlessLoopback(kBrevik);
  for (uint32_t slot = 1; slot < 32; ++slot) ASSERT_EQ(LRM_DiagPciLoopBackTest(wwpn(kBrevik), 1, 0, &handle), 0u);
  EXPECT_EQ(LRM_DiagPciLoopBackTest(wwpn(kBrevik), 1, 0, &handle), 63u);

  for (const uint32_t slot : {7, 7, 9}) EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kBrevik), running + slot), 0u);
  EXPECT_EQ(resultsOf(kBrevik, running + 7).DiagState, 5u);
  ASSERT_EQ(LRM_DiagPciLoopBackTest(wwpn(kBrevik), 4, 0, &handle), 0u);
  EXPECT_EQ(handle, running + 7);

  LRM_DiagCancelDiagnostic(wwpn(kBrevik), running);
  EXPECT_EQ(outcomeOf(kBrevik, handle).ComplCycles, 4u);
  EXPECT_EQ(resultsOf(kBrevik, running + 9).ComplCycles, 0u);
}

// The queue answers a cancel of a cancelled test itself, but its worker may end a run between the queue's look at the
// state and its cancel: that cancel finds the test cancelled.
TEST_F(Queue, ACancelOfARunThatHasJustEndedCancelledLeavesItSo) {
  hbarm::CCvnDiagPciLoopBackTest test(wwpn(kBrevik), {.cycles = 5});
  test.SetBoardNumber(kBrevik);
  ASSERT_TRUE(test.Cancel());
  EXPECT_EQ(test.state(), 4u);
  test.Run();
  EXPECT_EQ(test.state(), 5u);
  EXPECT_TRUE(test.Cancel());
  EXPECT_THAT((std::array{test.state(), test.GetDiagResults().ComplCycles}), ElementsAre(5, 0));
}

/// The processor time that the whole process has had.
std::chrono::nanoseconds processTime() {
  timespec spent{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
  return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
}

TEST_F(Queue, AnIdleWorkerSleeps) {
  run(kBrevik, LRM_DiagPciLoopBackTest, 1, 0);
  const auto before = processTime();
  std::this_thread::sleep_for(300ms);
  // A worker that spun would take most of the time that passed; a sleeping one takes none of it.
  EXPECT_LT(processTime() - before, 75ms);
}

TEST_F(Queue, HandlesBelongToOnePortAndOneSlot) {
  run(kBrevik, LRM_DiagPciLoopBackTest, 1, 0);
  rm_diag_results results{.DiagTest = 9};
  EXPECT_EQ(LRM_DiagGetResults(wwpn(kFennix), handle, &results), 61u);
  EXPECT_EQ(results.DiagTest, 0u);
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kFennix), handle), 3u);
  EXPECT_EQ(LRM_DiagGetResults(wwpn(kBrevik), handle + 1, &results), 61u);
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kBrevik), handle + 32), 61u);
  EXPECT_EQ(LRM_DiagRunPOST(kNoSuchPort, &handle), 190u);
}

TEST_F(Queue, GatesAndTheDriverDecideWhatIsQueued) {
  port(kUlmar).driverFeatures &= ~1u;
  uint32_t version = 0;
  driver.fail({.callback = 128, .after = 2, .times = 1});
  EXPECT_EQ(_IntDiagAvailable(wwpn(kUlmar), &version), 190u);
  EXPECT_EQ(_IntDiagAvailable(wwpn(kUlmar), &version), 63u);
  EXPECT_EQ(_IntDiagAvailable(wwpn(kFennix), &version), 0u);
  EXPECT_EQ(version, 4u);
  RM_WAKEUP_PARAMS wakeup;
  EXPECT_EQ(LRM_DiagGetWakeupParams(wwpn(kUlmar), &wakeup), 251u);
  EXPECT_EQ(LRM_DiagBeacon(wwpn(kUlmar), 3), 63u);
  EXPECT_EQ(LRM_DiagPciLoopBackTest(wwpn(kUlmar), 1, 0, &handle), 63u);

  EXPECT_EQ(LRM_DiagRunFTR(wwpn(kUlmar + 1), kNoSuchPort, &handle), 251u);
  EXPECT_EQ(LRM_DiagRunPOST(wwpn(kBrevik), &handle), 251u);
  EXPECT_EQ(LRM_DiagLoopBackTestV3(wwpn(kBrevik), 2, 1, 0, &handle, 0, nullptr), 251u);
  const RM_DIAG_LB_PARAMS ungated{.type = 2, .cycles = 1, .handle = &handle};
  EXPECT_EQ(LRM_DiagLoopBackTestV4(wwpn(kBrevik), &ungated), 0u);
}

TEST_F(Queue, ARefusedLockLeavesTheTestAtTheHead) {
  hbarm::closeHbaSemaphore();
  ASSERT_EQ(hbarm::createHbaSemaphore(hbarm::kServerMode), 0u);
  {
    const hbarm::LongTaskLock download(kBrevik);
    ASSERT_EQ(LRM_DiagPciLoopBackTest(wwpn(kBrevik), 2, 0, &handle), 0u);
    sleep(20);
    EXPECT_EQ(resultsOf(kBrevik, handle).DiagState, 1u);
  }
  EXPECT_THAT(tallyOf(outcomeOf(kBrevik, handle)), ElementsAre(0, 2, 0));
}

TEST_F(Queue, ATestThatNeverRanDoesNotPass) {
  for (const uint32_t kind : {1, 2, 3, 4}) hbarm::SetInUse(kUlmar, kind);
  EXPECT_EQ(run(kUlmar, LRM_DiagLoopBackTest, 1, 1, 0).DiagStatus, 1u);
  EXPECT_EQ(run(kUlmar, LRM_DiagPciLoopBackTest, 1, 0).DiagStatus, 1u);
  EXPECT_EQ(run(kUlmar, LRM_DiagEchoTest, kNoSuchPort, 1, 0).DiagStatus, 1u);
  // No feature speaks against the tests of a copper PHY on a Fibre Channel port.
  EXPECT_EQ(run(kUlmar, LRM_DiagMDIOSelfTest).DiagStatus, 1u);
  ASSERT_EQ(LRM_DiagRunTDR(wwpn(kUlmar), &handle, nullptr), 0u);
  EXPECT_EQ(outcomeOf(kUlmar, handle).DiagStatus, 1u);
  hbarm::SetInUse(kBrevik, 16);
  EXPECT_EQ(run(kBrevik, LRM_DiagRunFTR, kNoSuchPort).DiagStatus, 1u);
}

TEST_F(Queue, ABoardWithoutANameFailsItsTraceRouteAndItsDPortTest) {
  constexpr uint32_t kGoneBoard = 20;
  rm_diag_results results{};
  _RM_DiagResultsFTR route{};
  EXPECT_NE(hbarm::Diag_RunFTRTest(kGoneBoard, kNoSuchPort, 0, results, route), 0u);
  EXPECT_EQ(results.DiagStatus, 1u);

  _RM_DIAG_RESULTS_DPORT record{};
  EXPECT_NE(hbarm::Diag_RunDPortTest(kGoneBoard, record), 0u);
  EXPECT_THAT((std::array{record.header.DiagState, record.header.DiagStatus}), ElementsAre(8, 1));
  EXPECT_FALSE(hbarm::IsSameTestRunning(kGoneBoard, 15));
}

TEST_F(Queue, ADownloadCannotBeCancelledOnceAWorkerHasTakenIt) {
  EXPECT_EQ(_IntDiagDownloadFW(wwpn(kBrevik), nullptr, 0, &handle), 4u);
  writeFile("/tmp/new.grp", grpImage(0xE300, "12.8.1.0"));
  shortenPausesBy(1);
  ASSERT_EQ(_IntDiagDownloadFW(wwpn(kBrevik), "/tmp/new.grp", 0, &handle), 0u);
  RM_BEACON_STATE beacon = 0;
  ASSERT_TRUE(eventually([&] { return LRM_DiagBeaconState(wwpn(kBrevik), &beacon) == 60; }));
  EXPECT_EQ(resultsOf(kBrevik, handle).DiagState, 1u);
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kBrevik), handle), 1u);
  shortenPausesBy(1000);

  rm_diag_results results = outcomeOf(kBrevik, handle);
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.AddlErrInfo}), ElementsAre(14, 6, 0));
  EXPECT_EQ(port(kBrevik).adapter.firmwareVersion, "12.8.1.0");

  results = run(kBrevik, _IntDiagDownloadFW, "/tmp/no-such-image.grp", 0);
  EXPECT_EQ(results.DiagStatus, 0u);
  EXPECT_NE(results.AddlErrInfo, 0u);
}

TEST_F(Queue, TheLastExitEndsAllTestsAndANewStartRunsMore) {
  const uint32_t running = startEndlessLoopback(kBrevik);
  ASSERT_EQ(LRM_DiagPciLoopBackTest(wwpn(kBrevik), 1, 0, &handle), 0u);
  ASSERT_EQ(restart(), 0u);
  EXPECT_FALSE(port(kBrevik).part<sim::Loopback>().mode);
  EXPECT_EQ(resultsOf(kBrevik, running).DiagState, 5u);
  EXPECT_EQ(resultsOf(kBrevik, handle).DiagState, 5u);
  EXPECT_EQ(run(kBrevik, LRM_DiagPciLoopBackTest, 1, 0).DiagState, 6u);
}

TEST_F(Queue, TheProcessExitsCleanlyWhileATestRuns) {
  Signal loopbackEnded;
  ChildProcess agent([&]() -> int {
    driver.after(171, [&](const sim::Request&) { loopbackEnded.send(); });
    startEndlessLoopback(kBrevik);
    std::exit(42);
  });
  EXPECT_EQ(agent.wait(), 42);
  EXPECT_TRUE(loopbackEnded.await(0));
}

}  // namespace
}  // namespace test
