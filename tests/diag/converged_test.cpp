// The queue over converged functions, whose tests the property tree runs.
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
      LRM_DiagGetResults(kNic, handle, &results);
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
  ASSERT_EQ(LRM_DiagLoopBackTestV3(kNic, 2, 1, 0, &handle, 1, nullptr), 0u);
  ASSERT_TRUE(reaches([&] { return results.ComplCycles > 20'000; }));
  EXPECT_EQ(LRM_DiagCancelDiagnostic(kNic, handle), 0u);
  ASSERT_TRUE(ends());
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.DiagStatus}), ElementsAre(8, 5, 0));

  const RM_DIAG_LB_PARAMS unknown{.type = 9, .cycles = 1, .handle = &handle};
  ASSERT_EQ(LRM_DiagLoopBackTestV4(kNic, &unknown), 0u);
  ASSERT_TRUE(ends());
  EXPECT_EQ(results.DiagStatus, 20u);
}

TEST_F(ConvergedDiag, BeaconAndRegistersComeFromTheTree) {
  EXPECT_EQ(LRM_DiagBeacon(kNic, 3), 0u);
  RM_BEACON_STATE state = 0;
  EXPECT_EQ(LRM_DiagBeaconState(kNic, &state), 0u);
  EXPECT_EQ(state, 3u);

  RM_PCI_REGISTERS_V2 registers{};
  ASSERT_EQ(LRM_DiagReadPCIRegistersV2(kNic, &registers), 0u);
  EXPECT_EQ(sim::Memory(&registers, 320).bytes(0, 64), sim::Memory(nic["PCI"].bytes).bytes(0, 64));
}

}  // namespace
}  // namespace test
