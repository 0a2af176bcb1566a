#pragma once

#include <string>

#include "sim/adapter.h"

namespace sim {

/// The texts that the driver has read from a port's vital product data.
struct DriverVpd {
  explicit DriverVpd(Port& port)
      : description(port.adapter.description), model(port.adapter.name), channel(std::to_string(port.function)) {}

  std::string description;
  std::string model;
  std::string programTypes;
  std::string channel;
};

}  // namespace sim
