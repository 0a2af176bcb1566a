/*
 * Runs the diagnostics of a converged port: loopbacks, the PHY's self-test and cable test, the
 * cable's NVP value, and the log they write. `CvnCNALoopback` runs to its end within the call,
 * while the queued test returns a handle that is polled for results. `results` is input as well as
 * output, because a cancel state already in it stops a run. The provider's record of calls shows
 * how cycles are split into chunks.
 */
#include <hbarm/copper_phy.h>
#include <hbarm/diagnostics.h>

#include <thread>

#include "runtime/options.h"
#include "support/converged_test.h"

namespace test {
namespace {

class PortTests : public ConvergedTest {
 protected:
  RM_STATUS loopback(uint32_t type, uint32_t cycles, uint32_t stopOnError = 0, uint32_t infinite = 0) {
    return CvnCNALoopback(kSecondNic, type, cycles, stopOnError, infinite, pattern, &results);
  }

  // Fetches fresh results before each check, so a condition can simply read `results`.
  bool reaches(uint32_t handle, const std::function<bool()>& condition) {
    return eventually([&] {
      LRM_DiagGetResults(fcoe(), handle, &results);
      return condition();
    });
  }

  char pattern[9] = "";
  rm_diag_results results{};
};

// Only boards of the driver have a queue, so the port is reached through its FCoE function.
TEST_F(PortTests, AQueuedLoopbackCompletesItsCyclesAndAnEndlessOneCanBeCancelled) {
  uint32_t handle = 0;
  const uint8_t bytes[8] = "AB";
  // The 1200 cycles go out as two chunks of 500 to 509 and a third with the rest. The two pattern
  // bytes are repeated to fill eight.
  ASSERT_EQ(LRM_DiagLoopBackTestV3(fcoe(), 3, 1200, 0, &handle, 0, bytes), 0u);
  ASSERT_TRUE(reaches(handle, [&] { return results.DiagState == 6; }));
  EXPECT_EQ(results.DiagStatus, 0u);
  EXPECT_EQ(results.ComplCycles, 1200u);
  const auto chunks = provider.sentTo("NetworkLoopBackTest");
  ASSERT_THAT(chunks, SizeIs(3));
  EXPECT_THAT(chunks[0], ElementsAre("ABABABAB", "4056", testing::MatchesRegex("50[0-9]"), "1", "1", "MacLoopBack"));

  // The 1 after the handle makes the test endless, so the cycle count of 1 does not end it. A
  // cancelled test stops in state 5, a completed one in state 6.
  ASSERT_EQ(LRM_DiagLoopBackTestV3(fcoe(), 4, 1, 0, &handle, 1, bytes), 0u);
  ASSERT_TRUE(reaches(handle, [&] { return results.ComplCycles > 20000; }));
  ASSERT_EQ(LRM_DiagCancelDiagnostic(fcoe(), handle), 0u);
  EXPECT_TRUE(reaches(handle, [&] { return results.DiagState == 5; }));
}

TEST_F(PortTests, AFailedChunkLeavesTheTestFailedWhateverPassesLater) {
  // The first two chunks fail and the third passes. If the first has 503 cycles, CycleErrors is
  // 504, the first cycle of the second chunk, and only the third chunk's cycles count as
  // completed.
  provider.fail({.operation = zari::Operation::Action, .name = "HostToDDRDMATest", .times = 2});
  EXPECT_EQ(loopback(8, 1200), 1u);
  const auto chunks = provider.sentTo("HostToDDRDMATest");
  ASSERT_THAT(chunks, SizeIs(3));
  EXPECT_EQ(chunks[0][0], "12345678");
  EXPECT_EQ(results.DiagStatus, 1u);
  EXPECT_EQ(results.CycleErrors, std::stoul(chunks[0][2]) + 1);
  EXPECT_EQ(results.ComplCycles, std::stoul(chunks[2][2]));

  results = {};
  refuse("HostToDDRDMATest", 1);
  // Only the failure can end this endless run, and it does so in the first chunk, at cycle 1.
  EXPECT_EQ(loopback(8, 0, /*stopOnError=*/1, /*infinite=*/1), 1u);
  EXPECT_EQ(results.CycleErrors, 1u);
}

TEST_F(PortTests, NothingRunsAfterAnEarlyCancelWithoutCyclesOrForAnUnknownTest) {
  // State 4 set beforehand cancels the run before anything reaches the provider.
  results.DiagState = 4;
  EXPECT_EQ(loopback(9, 100), 1u);
  EXPECT_EQ(results.DiagState, 4u);
  EXPECT_THAT(boardLog(), HasSubstr("Canceling test..."));
  results = {};
  EXPECT_EQ(loopback(9, 0), 1u);
  EXPECT_EQ(results.DiagState, 2u);
  EXPECT_EQ(loopback(12, 1), 1u);
  EXPECT_EQ(results.DiagStatus, 20u);
  EXPECT_THAT(provider.calls(), IsEmpty());
}

TEST_F(PortTests, ThePhyReportsOnItselfAndItsCable) {
  zari::Node& phy = secondPort["BaseT10G"];
  phy["SelfTest"].handler = {};
  // The call itself returns 0 for each verdict; the outcome is found in DiagStatus alone.
  for (const auto& [verdict, status] : {std::pair{"0", 0u}, {"1", 22u}, {"4", 21u}, {"2", 1u}}) {
    phy["SelfTestResult"].value = verdict;
    EXPECT_EQ(CvnCNAMDIOSelfTest(kSecondNic, &results), 0u);
    EXPECT_EQ(results.DiagStatus, status) << verdict;
  }

  _RM_TDR_RESULTS cable{};
  ASSERT_EQ(CvnCNATDRTest(kSecondNic, &results, &cable), 0u);
  EXPECT_THAT(cable.PairResult, ElementsAre(1, 2, 3, 4));
  EXPECT_THAT(cable.PairLengthEstimation, ElementsAre(41, 42, 43, 44));
  // The four pair results are packed one to a byte, the first pair lowest, and the lengths are put
  // in the four error counters.
  EXPECT_THAT((std::array{results.DiagStatus, results.AddlErrInfo, results.CycleErrors, results.XmitErrors,
                          results.RecvErrors, results.DataMiscompares}),
              ElementsAre(0, 0x04030201, 41, 42, 43, 44));
  refuse("RunTDR", 1);
  EXPECT_EQ(CvnCNATDRTest(kSecondNic, &results, &cable), 114u);
  EXPECT_EQ(results.DiagStatus, 1u);
}

TEST_F(PortTests, TheNvpReachesTheNamedPortAndTheLineRateNothing) {
  // A converged port accepts the line rate without sending anything, while the other adapter
  // answers 2.
  EXPECT_EQ(LRM_SetAdvertisedLineRate(kSecondNic, 1000), 0u);
  EXPECT_EQ(LRM_SetAdvertisedLineRate(wwpn(kUlmar), 1000), 2u);
  EXPECT_THAT(provider.calls(), IsEmpty());

  EXPECT_EQ(LRM_DiagSetNVP(kSecondNic, 66), 0u);
  EXPECT_EQ(secondPort["BaseT10G/NVPValue"].value, "66");
  EXPECT_EQ(cnaPort["BaseT10G/NVPValue"].value, "70");

  makeBusy("NVPValue", zari::Operation::Write);
  hbarm::Options.LOG_MODE = 0x400000;
  EXPECT_EQ(consoleOf([] { EXPECT_EQ(LRM_DiagSetNVP(kNic, 66), 64u); }),
            "\nCRM_DiagSetNVP(): executing...\nCRM_DiagSetNVP(): MAL_10GBaseT_SetCableNVP() returned 64");
}

TEST_F(PortTests, TestsOfTwoAdaptersWriteWholeEntriesToTheOneLog) {
  zari::addController(provider.root);
  rediscover();
  const auto runOften = [](HBA_NAME name, uint32_t cycles) {
    for (int i = 0; i < 50; ++i) {
      // Each thread has its own pattern and results, so the two share only the library and its
      // log.
      char ownPattern[8] = "";
      rm_diag_results own{};
      EXPECT_EQ(CvnCNALoopback(name, 8, cycles, 0, 0, ownPattern, &own), 0u);
    }
  };
  std::thread other(runOften, sim::toSnia(0x02564BC200000000), 7);
  runOften(kNic, 9);
  other.join();
  const std::string log = boardLog();
  for (const std::string cycles : {"7", "9"}) {
    // The entry is searched for as one string, so a line of the other thread inside it would lower
    // the count. The cycle numbers 7 and 9 tell the threads apart.
    const std::string entry =
        "\n   pResults->DiagTest=0\n   pResults->ComplCycles=" + cycles + "\n   pResults->CycleErrors=0\n";
    size_t count = 0;
    for (size_t at = log.find(entry); at != log.npos; at = log.find(entry, at + 1)) ++count;
    EXPECT_EQ(count, 50u);
  }
}

}  // namespace
}  // namespace test
