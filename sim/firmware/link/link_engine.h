// The firmware's link counters, and the link and ring commands of adapters before SLI-4.
#pragma once

#include <array>

#include "sim/firmware/mailbox.h"

namespace sim {

/// `port.part<LinkCounters>()`: the replies of the mailboxes 0x0E and 0x12, by word from mailbox byte 4. Word n of
/// each starts at 100 + n and 200 + n; word 0 holds the request's flags and is no counter.
struct LinkCounters {
  LinkCounters();

  std::array<uint32_t, 12> status{};
  std::array<uint32_t, 23> errors{};
};

/// `port.part<LinkEngine>()`: the parameter blocks that the configuring commands left, and the reading ones return.
struct LinkEngine {
  Data link = Data(44);
  Data ring = Data(48);
  uint8_t initFlags = 0;
  std::array<uint32_t, 2> ula{};
};

}  // namespace sim
