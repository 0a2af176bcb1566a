// The queue over a converged port, whose tests the property tree runs.
#include "support/converged_test.h"

#include <hbarm/diag_queries.h>
#include <hbarm/diagnostics.h>

namespace test {
namespace {

class ConvergedDiag : public ConvergedTest {
 protected:
  void TearDown() override { LRM_ExitLib(); }

  bool reaches(const std::function<bool()>& condition) {
    return eventually([&] {
      LRM_DiagGetResults(fcoe(), handle, &results);
      return condition();
    });
  }
  bool ends() {
    return reaches([&] { return results.DiagState >= 5; });
  }

  uint32_t handle = 0;
  rm_diag_results results{};
};

TEST_F(ConvergedDiag, ADmaTestIsPolledWhileItRunsAndCancelled) {
  const RM_DIAG_LB_PARAMS endless{.type = 2, .cycles = 1, .handle = &handle, .infinite = 1};
  ASSERT_EQ(LRM_DiagLoopBackTestV4(fcoe(), &endless), 0u);
  ASSERT_TRUE(reaches([&] { return results.ComplCycles > 20'000; }));
  EXPECT_EQ(LRM_DiagCancelDiagnostic(fcoe(), handle), 0u);
  ASSERT_TRUE(ends());
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.DiagStatus}), ElementsAre(8, 5, 0));

  const RM_DIAG_LB_PARAMS unknown{.type = 9, .cycles = 1, .handle = &handle};
  ASSERT_EQ(LRM_DiagLoopBackTestV4(fcoe(), &unknown), 0u);
  ASSERT_TRUE(ends());
  EXPECT_EQ(results.DiagStatus, 20u);
}

TEST_F(ConvergedDiag, OnlyACopperPhyTakesTheSelfTestAndTheCableTest) {
  EXPECT_EQ(LRM_DiagMDIOSelfTest(fcoe(), &handle), 251u);
  EXPECT_EQ(LRM_DiagRunTDR(fcoe(), &handle, nullptr), 251u);
  secondPort["InterfaceType"].value = "BASET_10GB_TYPE";
  secondPort["BaseT10G/SelfTest"].handler = {};
  secondPort["BaseT10G/SelfTestResult"].value = "1";
  rediscover();

  ASSERT_EQ(LRM_DiagMDIOSelfTest(fcoe(), &handle), 0u);
  ASSERT_TRUE(ends());
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.DiagStatus}), ElementsAre(12, 6, 22));

  ASSERT_EQ(LRM_DiagRunTDR(fcoe(), &handle, nullptr), 0u);
  ASSERT_TRUE(ends());
  EXPECT_THAT((std::array{results.DiagTest, results.DiagStatus, results.AddlErrInfo, results.CycleErrors,
                          results.XmitErrors, results.RecvErrors, results.DataMiscompares}),
              ElementsAre(13, 0, 0x04030201, 41, 42, 43, 44));

  refuse("RunTDR", 1);
  ASSERT_EQ(LRM_DiagRunTDR(fcoe(), &handle, nullptr), 0u);
  ASSERT_TRUE(ends());
  EXPECT_EQ(results.DiagStatus, 1u);
}

TEST_F(ConvergedDiag, TheBeaconIsThePhysicalPorts) {
  EXPECT_EQ(LRM_DiagBeacon(fcoe(), 3), 0u);
  RM_BEACON_STATE state = 0;
  EXPECT_EQ(LRM_DiagBeaconState(fcoe(), &state), 0u);
  EXPECT_EQ(state, 3u);
  EXPECT_THAT(provider.sentTo("Beacon"), SizeIs(1));
}

}  // namespace
}  // namespace test
