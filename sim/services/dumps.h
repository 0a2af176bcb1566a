#pragma once

#include <array>

#include "sim/adapter.h"

namespace sim {

struct DriverDumps {
  DriverDumps();

  /// The driver's copies of an older adapter's areas. At first region n is 16 bytes of 0xD0 + n.
  std::array<Data, 8> regions;
  size_t induced = 0;
};

}  // namespace sim
