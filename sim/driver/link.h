#pragma once

#include <optional>

#include "sim/memory.h"

namespace sim {

/// The driver's view of a port's link.
struct Link {
  static constexpr uint8_t kDown = 1;
  static constexpr uint8_t kReady = 6;
  static constexpr uint8_t kHeldDown = 7;

  uint32_t eventCount = 1;
  std::optional<uint8_t> state;  ///< None: as the port is.
  Data loopMembers;              ///< Empty on a switch.
};

}  // namespace sim
