// FCP priorities, and the priorities that the fabric offers to virtual machines.
#pragma once

#include <array>

#include "sim/adapter.h"

namespace sim {

struct FcpPriorities {
  uint32_t flag = 0;
  Data entries;  ///< 36 bytes each.
};

struct PriorityRange {
  uint8_t flags = 0;
  uint8_t priority = 0;
  uint8_t start = 0;
  uint8_t end = 0;
};

struct TaggedMachine {
  std::string identifier;
  std::array<uint64_t, 3> identifierWords{};
  uint32_t entryWord = 0;
  uint8_t priority = 0;
  uint8_t companion = 0;
};

/// An update with operation 1 or 2 adds or changes a machine; any other removes it.
struct Vmid {
  bool supported = true;
  std::vector<PriorityRange> ranges;
  std::vector<TaggedMachine> machines;
};

}  // namespace sim
