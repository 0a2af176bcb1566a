#include "sim/traffic/loopback.h"

#include "diag/procedures/cycles.h"
#include "diag_test.h"
#include "sim/services/module.h"
#include "support/attribute_lists.h"

namespace test {
namespace {

constexpr uint64_t kLoopEnd = 171;

class Loopback : public DiagTest {
 protected:
  sim::Loopback& loop(uint32_t board) { return port(board).part<sim::Loopback>(); }

  rm_diag_results runOnLink(uint8_t link) {
    EXPECT_EQ(LRM_DiagTrunkedLoopBackTest(wwpn(kFennix), 1, link, 2, 0, &handle, 0x100, nullptr), 0u);
    return outcomeOf(kFennix, handle);
  }
};

TEST_F(Loopback, RepeatsUpToEightCharactersOfThePattern) {
  for (const auto& [given, sent] : {std::pair{"abc", "abcabcabcabc"}, {"0123456789", "012345670123"}}) {
    driver.forgetCalls();
    ASSERT_EQ(LRM_DiagLoopBackTestV2(wwpn(kBrevik), 1, 10, 0, &handle, 1, pattern(given)), 0u);
    EXPECT_THAT(tallyOf(outcomeOf(kBrevik, handle)), ElementsAre(0, 10, 0));
    const sim::Call frame = driver.calls(kLoopFrame).at(0);
    EXPECT_EQ(frame.word(8), 4096u);
    EXPECT_EQ(frame.buffer(0).text(0, 12), sent);
  }
}

TEST_F(Loopback, CountsDamagedAndLostFrames) {
  loop(kUlmar).damaged = 2;
  rm_diag_results results = run(kUlmar, LRM_DiagLoopBackTest, 1, 5, 0);
  EXPECT_THAT(tallyOf(results), ElementsAre(6, 5, 2));
  EXPECT_EQ(results.RecvErrors, 2u);
  loop(kUlmar).damaged = 2;
  EXPECT_THAT(tallyOf(run(kUlmar, LRM_DiagLoopBackTest, 1, 5, 1)), ElementsAre(6, 1, 1));

  for (const auto& [failure, verdict] : {std::pair{0x0BAD000Au, 5u}, {0x0BAD0039, 12}, {0x0BAD0001, 1}}) {
    driver.fail({.callback = kLoopFrame, .status = failure, .after = 1, .times = 1});
    results = run(kBrevik, LRM_DiagLoopBackTest, 1, 5, 1);
    EXPECT_THAT(tallyOf(results), ElementsAre(verdict, 2, 1));
    EXPECT_EQ(results.XmitErrors, verdict == 5);
    EXPECT_FALSE(loop(kBrevik).mode);
  }
}

TEST_F(Loopback, ABoardThatIsNotReadyIsWaitedForAndThenConfiguredAgain) {
  struct Case {
    size_t refusals, configurations;
    uint32_t errors;
  };
  for (const Case c : {Case{1, 1, 0}, {2, 2, 0}, {3, 2, 1}}) {
    driver.forgetCalls();
    driver.fail({.callback = kLoopFrame, .times = c.refusals});
    EXPECT_THAT(tallyOf(run(kBrevik, LRM_DiagLoopBackTest, 1, 4, 0)), ElementsAre(c.errors, 4, c.errors));
    EXPECT_THAT(driver.calls(kLoopMode), SizeIs(c.configurations));
  }
}

TEST_F(Loopback, ARefusedConfigurationIsRetriedAfterAReset) {
  driver.fail({.callback = kLoopMode, .times = 2});
  EXPECT_THAT(tallyOf(run(kBrevik, LRM_DiagLoopBackTest, 0, 3, 0)), ElementsAre(0, 3, 0));
  EXPECT_EQ(takeResets(kBrevik), 1u);

  loop(kBrevik).plugFitted = false;
  EXPECT_THAT(tallyOf(run(kBrevik, LRM_DiagLoopBackTest, 0, 3, 0)), ElementsAre(4, 0, 0));
  EXPECT_EQ(takeResets(kBrevik), 2u);
}

TEST_F(Loopback, ALinkOfTheUpperTrunkIsAddressedAndAFailureSurvivesTheCleanUp) {
  port(kFennix).part<sim::TrunkRecord>().links = 0xC0;
  rm_diag_results results = runOnLink(2);
  EXPECT_THAT(tallyOf(results), ElementsAre(0, 2, 0));
  EXPECT_EQ(results.TrunkLink, 3);
  const auto modes = driver.calls(kLoopMode);
  ASSERT_THAT(modes, SizeIs(2));
  EXPECT_THAT((std::array{modes[0].word(20), modes[0].buffer(0).le32(0), modes[1].word(20)}), ElementsAre(1, 3, 0));

  loop(kFennix).damaged = 1;
  driver.forgetCalls();
  driver.fail({.callback = kLoopMode, .after = 1, .times = 1});
  EXPECT_THAT(tallyOf(runOnLink(1)), ElementsAre(6, 2, 1));
  EXPECT_FALSE(loop(kFennix).mode);
  // The link that would not leave loopback is ended and configured again; the test's own end follows.
  std::vector<uint64_t> loopCalls;
  std::ranges::copy_if(driver.callIds(), std::back_inserter(loopCalls),
                       [](uint64_t id) { return id == kLoopMode || id == kLoopFrame || id == kLoopEnd; });
  EXPECT_THAT(loopCalls, ElementsAre(131, 130, 130, 131, 171, 131, 171));
}

TEST_F(Loopback, TheFirstFormIsNeverEndless) {
  setLogMode(0x8000);
  run(kBrevik, LRM_DiagLoopBackTest, 1, 2, 0);
  ASSERT_EQ(LRM_DiagLoopBackTestV2(wwpn(kBrevik), 1, 2, 0, &handle, 1, nullptr), 0u);
  outcomeOf(kBrevik, handle);
  EXPECT_THAT(logText(), ContainsRegex("Infinite: 0.*Infinite: 1"));
}

TEST_F(Loopback, ItsStatisticsComeBackAsAList) {
  static uint32_t captured;
  const auto list = [&](uint32_t mode, uint32_t capacity = 4096) {
    const RM_DIAG_LB_PARAMS request{.type = 1, .cycles = 6, .handle = &captured, .statisticsMode = mode};
    EXPECT_EQ(LRM_DiagLoopBackTestV4(wwpn(kBrevik), &request), 0u);
    outcomeOf(kBrevik, captured);
    return Attributes([](HBA_NAME name, RM_ATTR_LIST* out,
                         uint32_t* size) { return LRM_GetDiagLBPortStats(name, captured, out, size); },
                      wwpn(kBrevik), capacity);
  };

  Attributes difference = list(1);
  ASSERT_EQ(difference.status, 0u);
  EXPECT_THAT(difference.tags,
              ElementsAreArray({0x401, 0x406, 0x407, 0x408, 0x409, 0x40C, 0x40D, 0x40E, 0x40F, 0x410, 0x411,
                                0x412, 0x413, 0x414, 0x415, 0x402, 0x403, 0x404, 0x405, 0x429, 0x430, 0x40A,
                                0x40B, 0x416, 0x417, 0x418, 0x419, 0x420, 0x421, 0x422, 0x423}));
  EXPECT_EQ(difference.u64(0x406), 6u);
  EXPECT_EQ(difference.u64(0x409), 6u * 1024);
  EXPECT_EQ(difference.u64(0x40B), 24u);
  EXPECT_EQ(difference.u64(0x402), 0u);

  Attributes cleared = list(2);
  EXPECT_GT(cleared.u64(0x406), 6u);
  EXPECT_EQ(cleared.u64(0x402), 0u);
  EXPECT_EQ(list(7).u64(0x406), 0u);
  EXPECT_EQ(list(1, 375).status, 191u);
}

TEST(Cycles, OnlyAnInfiniteRunOfAtLeastALapNeverEnds) {
  const auto cyclesRun = [](hbarm::CyclePlan plan) {
    rm_diag_results results{};
    uint32_t count = 0;
    for (hbarm::CycleCounter cycle("", plan, results); cycle.more() && count < 300'000; cycle.advance()) ++count;
    return count;
  };
  EXPECT_EQ(cyclesRun({.cycles = 99'999, .infinite = true}), 99'999u);
  EXPECT_EQ(cyclesRun({.cycles = 100'000, .infinite = true}), 300'000u);
  EXPECT_EQ(cyclesRun({.cycles = 200'000}), 200'000u);
}

TEST_F(Loopback, AResetThatFailsInARetryEndsTheTestFailed) {
  constexpr uint64_t kReset = 20;
  port(kFennix).part<sim::TrunkRecord>().links = 0xC0;
  const struct {
    const char* name;
    size_t configurationsPassed;
    uint32_t cycles;
    std::function<rm_diag_results()> run;
  } cases[] = {
      // The port is never put into loopback.
      {"port", 0, 0, [&] { return run(kFennix, LRM_DiagLoopBackTest, 0, 3, 0); }},
      // The cycles pass, then the link will not leave loopback.
      {"link", 1, 2, [&] { return runOnLink(1); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    driver.fail({.callback = kLoopMode, .after = row.configurationsPassed, .times = 1});
    driver.fail({.callback = kLoopEnd, .times = 1});
    driver.fail({.callback = kReset, .times = 1});
    EXPECT_THAT(tallyOf(row.run()), ElementsAre(1, row.cycles, 0));
    EXPECT_EQ(takeResets(kFennix), 0u);
  }
}

}  // namespace
}  // namespace test
