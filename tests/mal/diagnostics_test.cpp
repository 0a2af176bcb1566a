#include "mal/diagnostics.h"

#include <hbarm/mal/controller.h>

#include "support/test_time.h"
#include "tree_test.h"

namespace test {
namespace {

using namespace hbarm;
using testing::FieldsAre;

class Diagnostics : public TreeTest {
 protected:
  MAL_DIAG_TEST_PARAMS request{1, 0, 2, {'1', '2', '3', '4', '5', '6', '7', '8'}, 4096, 10'000};
};

TEST_F(Diagnostics, ALongTestRunsInChunks) {
  EXPECT_EQ(RunZARIDmaTest(controller.tag, &request), 0u);
  EXPECT_EQ(provider.sentTo("HostToDDRDMATest"),
            (Sent{{"12345678", "4096", "4096"}, {"12345678", "4096", "4096"}, {"12345678", "4096", "1808"}}));
  EXPECT_EQ(request.ComplCycles, 10'000u);

  for (const uint32_t size : {3, 4097})
    EXPECT_EQ(RunZARIDmaTest(controller.tag, &(request = {.RunTest = 1, .ByteCount = size})), 107u);
  for (const uint32_t size : {63, 8193})
    EXPECT_EQ(RunZARINWLoopbackTest(controller.tag, 0, &(request = {.RunTest = 1, .ByteCount = size})), 107u);
}

TEST_F(Diagnostics, AFailedChunkIsReportedThoughTheRestPass) {
  for (const auto& [stopOnErrors, completed] : {std::pair<uint8_t, uint32_t>{0, 5904}, {1, 0}}) {
    provider.fail({.operation = Operation::Action, .status = 14, .times = 1});
    request.StopOnErrors = stopOnErrors;
    request.ComplCycles = 0;
    EXPECT_EQ(RunZARIDmaTest(controller.tag, &request), 64u);
    EXPECT_EQ(request.ComplCycles, completed);
  }
}

TEST_F(Diagnostics, AnEndlessTestRunsUntilItIsStopped) {
  request.NumCycles = 0;
  controller["Diagnostics/TotalCompleteCycles"].value = "4096";
  controller["Diagnostics/HostToDDRDMATest"].handler = [&](zari::Node&, const zari::Arguments&) {
    request.RunTest = provider.calls().size() < 5;
    return zari::Answer{};
  };
  EXPECT_EQ(RunZARIDmaTest(controller.tag, &request), 22u);
  EXPECT_EQ(request.ComplCycles, 5u * 4096);
}

TEST_F(Diagnostics, LoopbackModeIsAlwaysLeft) {
  uint32_t supported = 0;
  EXPECT_EQ(MAL_GetDiagnosticsProperties(controller.tag, &supported), 0u);
  EXPECT_EQ(supported, 1u);
  request.NumCycles = 7;
  EXPECT_EQ(RunZARINWLoopbackTest(controller.tag, 1, &request), 0u);
  EXPECT_EQ(provider.sentTo("NetworkLoopBackTest"), (Sent{{"12345678", "4096", "7", "1", "1", "PhyLoopBack"}}));
  EXPECT_THAT(takePauses(), ElementsAre(1s));

  provider.forgetCalls();
  refuse("NetworkLoopBackTest", 1);
  EXPECT_EQ(RunZARINWLoopbackTest(controller.tag, 1, &request), 114u);
  request.LBTest = 4;
  EXPECT_EQ(RunZARINWLoopbackTest(controller.tag, 1, &request), 21u);
  EXPECT_THAT(provider.callNames(),
              ElementsAre("EnterLoopBackMode", "NetworkLoopBackTest", "ExitLoopBackMode", "ExitLoopBackMode"));
  EXPECT_EQ(request.ComplCycles, 7u);
}

TEST_F(Diagnostics, TheCopperPhyTestsItselfAndItsCable) {
  ASSERT_EQ(MAL_10GBaseT_SetCableNVP(cnaPort.tag, 66), 0u);
  MAL_TDR_RESULT cable{};
  ASSERT_EQ(RunTDRTest(cnaPort.tag, &cable), 0u);
  EXPECT_THAT(cable, FieldsAre(1, 2, 3, 4, 41, 42, 43, 44, 66));

  uint32_t result = 9;
  EXPECT_EQ(RunMDIOSelfTest(cnaPort.tag, &result), 0u);
  EXPECT_EQ(result, 0u);
  refuse("SelfTest", 1);
  EXPECT_EQ(RunMDIOSelfTest(cnaPort.tag, &result), 114u);
  EXPECT_EQ(result, 1u);
}

TEST_F(Diagnostics, TheCopperPhyReportsAndClearsItsCounters) {
  zari::Node& phy = cnaPort["BaseT10G"];
  phy.remove("NVPValue");
  MAL_10GBASET_ATTRIBUTES attributes{};
  ASSERT_EQ(MAL_10GBaseT_GetAttributes(cnaPort.tag, &attributes), 0u);
  EXPECT_THAT((std::bit_cast<std::array<uint32_t, 18>>(attributes)),
              ElementsAre(0x2A040005, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 0x81A, 0x81B, 0x81C, 0x81D, 0, 42));

  phy["IsClearCountersSupported"].value = "no";
  EXPECT_EQ(MAL_10GBaseT_ClearCounters(cnaPort.tag), 14u);
  MAL_10GBASET_STATISTICS statistics{};
  ASSERT_EQ(MAL_10GBaseT_GetStatistics(cnaPort.tag, &statistics), 0u);
  EXPECT_THAT(statistics, FieldsAre(43, 0, 44, 5'000'000'000, 0));
  phy.remove("IsClearCountersSupported");
  EXPECT_EQ(MAL_10GBaseT_ClearCounters(cnaPort.tag), 0u);
  EXPECT_EQ(phy["PHYFrameCounter"].value, "0");
}

}  // namespace
}  // namespace test
