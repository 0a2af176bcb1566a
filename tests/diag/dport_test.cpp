#include <hbarm/transceiver.h>

#include "diag_test.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/link/link_diagnostics.h"
#include "sim/firmware/link/modules.h"
#include "sim/services/module.h"

namespace test {
namespace {

class DPort : public DiagTest {
 protected:
  void SetUp() override {
    link.dynamicDPort = false;
    DiagTest::SetUp();
  }

  /// Returns when the worker has started the test on the adapter, or given up.
  void start() {
    ASSERT_EQ(LRM_DiagDPortTest(wwpn(kFennix), 0, &handle), 0u);
    outcomeOf(kFennix, handle);
  }
  RM_STATUS collect() { return LRM_DiagGetResultsDPort(wwpn(kFennix), handle, &results); }
  sim::Memory pageA0(uint32_t cage = 0) { return cages.pages.at(cage).at(160); }

  sim::LinkDiagnostics& link = port(kFennix).part<sim::LinkDiagnostics>();
  sim::SliConfig& commands = port(kFennix).part<sim::SliConfig>();
  sim::Transceivers& cages = port(kFennix).adapter.part<sim::Transceivers>();
  _RM_DIAG_RESULTS_DPORT results{};
};

TEST_F(DPort, RunsOnTheAdapterUntilItsPhasesAreCollected) {
  link.busyPolls = 1;
  link.phases[1] = {2, 5, true, 7, 9};
  start();
  EXPECT_TRUE(link.inDiagnosticState && link.testStarted);
  EXPECT_EQ(collect(), 60u);

  const uint32_t first = handle;
  start();
  EXPECT_EQ(collect(), 64u);

  handle = first;
  sim::Memory(&results, 512).setBytes(0, sim::Data(512, 0xEE));
  ASSERT_EQ(collect(), 0u);
  const sim::Memory record(&results, 512);
  EXPECT_THAT(record.bytes(48, 8), ElementsAre(1, 3, 0xEE, 0xEE, 0xA4, 1, 0, 0));
  EXPECT_THAT(record.bytes(64, 12), ElementsAre(1, 1, 0xEE, 0xEE, 100, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE));
  EXPECT_THAT(record.bytes(76, 12), ElementsAre(2, 5, 0xEF, 0xEE, 7, 0, 0, 0, 9, 0, 0, 0));
  EXPECT_FALSE(link.inDiagnosticState || link.testStarted);
  EXPECT_EQ(takeResets(kFennix), 0u);

  link.phases.clear();
  link.roundTripLatency = link.linkDistance = 0;
  start();
  EXPECT_EQ(collect(), 212u);
  EXPECT_EQ(takeResets(kFennix), 1u);
}

TEST_F(DPort, ACancelStopsTheAdapterAndTheResultsCallResetsIt) {
  start();
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kFennix), handle), 0u);
  EXPECT_FALSE(link.testStarted);
  EXPECT_EQ(collect(), 0u);
  EXPECT_EQ(results.header.DiagState, 5u);
  EXPECT_EQ(takeResets(kFennix), 1u);
}

TEST_F(DPort, ACancelDuringTheStartIsNotLost) {
  Signal starting;
  Signal go;
  std::atomic<bool> once = true;
  driver.before(167, [&](const sim::Request&) {
    if (!once.exchange(false)) return;
    starting.send();
    go.await();
  });
  ASSERT_EQ(LRM_DiagDPortTest(wwpn(kFennix), 0, &handle), 0u);
  ASSERT_TRUE(starting.await());
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kFennix), handle), 0u);
  go.send();
  outcomeOf(kFennix, handle);
  EXPECT_FALSE(link.testStarted);
  EXPECT_EQ(collect(), 0u);
  EXPECT_EQ(results.header.DiagState, 5u);
}

TEST_F(DPort, ATestThatHasNotRunNeverShowsTheAdaptersOldResults) {
  startEndlessLoopback(kFennix);
  ASSERT_EQ(LRM_DiagDPortTest(wwpn(kFennix), 0, &handle), 0u);
  EXPECT_EQ(collect(), 60u);
  LRM_DiagCancelDiagnostic(wwpn(kFennix), handle);
  EXPECT_EQ(collect(), 0u);
  EXPECT_EQ(results.header.DiagState, 5u);
  EXPECT_THAT(commands.received(0x28, sim::kFcoeSubsystem), IsEmpty());
}

TEST_F(DPort, TheTransceiverMustBeListedOrCertified) {
  struct Case {
    const char *vendor, *part, *revision, *mark;
    uint8_t cableLength;
    RM_STATUS status;
  };
  for (const Case& c : {Case{"VORKAD", "VKS-32LW-X", "D", "", 0, 0},
                        {"VORKAD", "VKS-32LW", "B", "VORKAD CERTIFIED", 0, 16},
                        {"LUMIDRAN", "LD-AOC16", "A", "", 5, 0},
                        {"LUMIDRAN", "LD-AOC16", "A", "", 4, 16},
                        {"ANYBODY", "OT64-SR", "1", "VORKAD.CERTIFIED", 0, 0},
                        {"ANYBODY", "OT64-SR", "1", "VORKAD-CERTIFIED", 0, 16},
                        {"ANYBODY", "XX64-SR", "1", "VORKAD CERTIFIED", 0, 16}}) {
    sim::plugSfp(port(kFennix).adapter, 0, {.vendor = c.vendor, .partNumber = c.part, .revision = c.revision});
    pageA0().setU8(18, c.cableLength);
    pageA0().setText(96, 16, c.mark);
    start();
    EXPECT_EQ(collect(), c.status) << c.part << " " << c.mark;
  }
}

TEST_F(DPort, RefusalsComeBackFromTheResultsCall) {
  commands.refuse({.subsystem = sim::kFcoeSubsystem, .opcode = 0x22, .times = 1});
  start();
  EXPECT_EQ(collect(), 28u);

  port(kFennix).part<sim::TrunkRecord>().links = 0x30;
  start();
  EXPECT_EQ(collect(), 13u);

  link.dynamicDPort = true;
  takePauses();
  EXPECT_EQ(LRM_DiagDPortTest(wwpn(kFennix), 0, &handle), 205u);
  EXPECT_THAT(takePauses(), ElementsAre(1s));
}

TEST_F(DPort, ALostSwitchEndsTheTestWithAResetAndIsNoFailureAfterACancel) {
  const auto startAndLose = [this](uint8_t reason) {
    start();
    commands.refuse({.subsystem = sim::kFcoeSubsystem, .opcode = 0x28, .status = {1, reason}, .times = 1});
  };
  for (const auto& [reason, status] : {std::pair<uint8_t, RM_STATUS>{0xA7, 15}, {0x1C, 204}}) {
    startAndLose(reason);
    EXPECT_EQ(collect(), status);
    EXPECT_FALSE(link.inDiagnosticState);
    EXPECT_EQ(takeResets(kFennix), 1u);
  }

  startAndLose(0xA7);
  EXPECT_EQ(LRM_DiagCancelDiagnostic(wwpn(kFennix), handle), 0u);
  EXPECT_EQ(collect(), 0u);
  EXPECT_EQ(results.header.DiagState, 5u);
  EXPECT_EQ(takeResets(kFennix), 1u);
}

TEST_F(DPort, TheModulesOfATrunkAreReadLinkByLink) {
  port(kFennix).part<sim::TrunkRecord>().links = 0xC0;
  EXPECT_EQ(IsTrunkingEnabled(kFennix), 1u);
  cages.pages = {{2, cages.pages.at(0)}};
  const RM_TRUNK_INFO trunk{.trunkWidth = 4, .trunkState = 1};
  std::vector<uint32_t> list(1 + 2 * 237, 0xEEEEEEEE);
  uint32_t size = 0;

  list[0] = 2;
  ASSERT_EQ(LRM_GetTrunkedSffData(wwpn(kFennix), &trunk, list.data(), &size), 0u);
  EXPECT_EQ(size, 948u);
  const sim::Memory records(&list[1], 2 * 948);
  EXPECT_EQ(records.bytes(8 + 20, 16), pageA0(2).bytes(20, 16));
  EXPECT_THAT(records.bytes(696, 252 + 948), Each(0));

  cages.pages.clear();
  EXPECT_EQ(LRM_GetTrunkedSffData(wwpn(kFennix), &trunk, list.data(), &size), 1u);
  EXPECT_EQ(size, 0u);
  list[0] = 0;
  EXPECT_EQ(LRM_GetTrunkedSffData(wwpn(kFennix), &trunk, list.data(), &size), 4u);
}

}  // namespace
}  // namespace test
