#pragma once

#include <hbarm/diag_queries.h>
#include <hbarm/diagnostics.h>

#include "sim/firmware/hardware.h"
#include "support/child_process.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {

inline constexpr uint64_t kLoopFrame = 130;
inline constexpr uint64_t kLoopMode = 131;

inline const uint8_t* pattern(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

class DiagTest : public LibraryTest {
 protected:
  /// Hooks and faults refer to the story's variables, so no worker may outlive it.
  void TearDown() override { LRM_ExitLib(); }

  rm_diag_results resultsOf(uint32_t board, uint32_t handle) {
    rm_diag_results results{};
    LRM_DiagGetResults(wwpn(board), handle, &results);
    return results;
  }

  /// Waits until the test has ended.
  rm_diag_results outcomeOf(uint32_t board, uint32_t handle) {
    EXPECT_TRUE(eventually([&] { return resultsOf(board, handle).DiagState >= 5; }));
    return resultsOf(board, handle);
  }

  /// Queues a test with `request(wwpn, arguments..., &handle)` and waits for its end.
  template <class Request, class... Arguments>
  rm_diag_results run(uint32_t board, Request request, Arguments... arguments) {
    EXPECT_EQ(request(wwpn(board), arguments..., &handle), 0u);
    return outcomeOf(board, handle);
  }

  /// Returns once it runs.
  uint32_t startEndlessLoopback(uint32_t board) {
    uint32_t endless = 0;
    EXPECT_EQ(LRM_DiagLoopBackTestV2(wwpn(board), 1, 100'000, 0, &endless, 1, nullptr), 0u);
    EXPECT_TRUE(eventually([&] { return resultsOf(board, endless).ComplCycles != 0; }));
    return endless;
  }

  /// Takes the count, so that the next story starts at zero.
  size_t takeResets(uint32_t board) { return std::exchange(port(board).part<sim::Resets>().modes, {}).size(); }

  uint32_t handle = 0;
};

/// DiagStatus, ComplCycles and CycleErrors.
inline std::array<uint32_t, 3> tallyOf(const rm_diag_results& results) {
  return {results.DiagStatus, results.ComplCycles, results.CycleErrors};
}

}  // namespace test
