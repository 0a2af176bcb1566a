#pragma once

#include <hlk/discovery.h>

#include <array>

#include "support/host_test.h"

namespace test {

/// The default host with its boards discovered, for stories that speak to libhlk.
class BoardsTest : public HostTest {
 protected:
  void SetUp() override { discover(); }

  /// Call it again after changing the host's adapters. The driver's record starts afresh behind it.
  uint32_t discover() {
    const uint32_t count = HLK_InitDiagEnv(boards.data(), HLK_MAX_BOARDS);
    driver.forgetCalls();
    return count;
  }

  std::array<HLK_BRD_INFO, HLK_MAX_BOARDS> boards{};
};

}  // namespace test
