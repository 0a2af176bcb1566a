#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/adapter.h"

namespace sim {

struct Parameter {
  std::string name;
  uint32_t low;
  uint32_t high;
  uint32_t defaultValue;
  uint32_t value;
  uint16_t flags;        ///< 1 exported, 2 hidden, 4 per port, 8 global.
  uint16_t changeState;  ///< The driver's code for when a change takes effect.
  std::string description;
};

/// The driver's parameters for one port.
struct Parameters {
  explicit Parameters(Port& port);

  /// Throws when there is none of that name.
  Parameter& operator[](std::string_view name);
  void remove(std::string_view name);

  std::vector<Parameter> rows;
};

}  // namespace sim
