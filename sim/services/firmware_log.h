#pragma once

#include "sim/adapter.h"

namespace sim {

/// The ring in host memory that a port's firmware logs into. It can be read only while it is stopped.
struct FirmwareLog {
  static constexpr size_t kUnit = 256 * 1024;

  void append(std::span<const uint8_t> bytes);

  Data ring = Data(kUnit);  ///< Whole units; empty when the driver has set no memory aside.
  uint64_t written = 0;
  bool running = false;
  uint8_t level = 0;  ///< Survives a stop.
};

}  // namespace sim
