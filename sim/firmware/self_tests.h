// What the firmware offers for finding and testing an adapter: its beacon and the loop over the host's bus.
#pragma once

#include "sim/memory.h"

namespace sim {

/// `port.part<Beacon>()`. On an SLI-4 adapter only one port's can be lit at a time.
struct Beacon {
  bool lit = false;
  uint16_t seconds = 0;  ///< The duration that came with the last change.
};

/// `port.part<BusLoop>()`.
struct BusLoop {
  size_t transfers = 0;
  Data lastTransfer;
};

}  // namespace sim
