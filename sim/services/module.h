#pragma once

#include "sim/adapter.h"

namespace sim {

/// On the host: the messages that agents have put into the kernel's log.
struct KernelLog {
  std::vector<std::string> lines;
};

/// The driver's record of a port's trunk.
struct TrunkRecord {
  bool supported = true;
  uint8_t links = 0;  ///< Bits 4-7: links 0-3 are members; bits 0-3: a flag for each.
  uint16_t value = 0;
};

}  // namespace sim
