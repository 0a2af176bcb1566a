#pragma once

#include <string>

#include "sim/adapter.h"

namespace sim {

/// The programs that an adapter leaves the factory accepting, in its vital product data and so in the driver's record.
inline constexpr char kFactoryProgramTypes[] = "T2:78,T3:79,T7:78,TB:78";

/// The texts that the driver has read from a port's vital product data.
struct DriverVpd {
  explicit DriverVpd(Port& port)
      : description(port.adapter.description), model(port.adapter.name), channel(std::to_string(port.function)) {}

  std::string description;
  std::string model;
  std::string programTypes = kFactoryProgramTypes;
  std::string channel;
};

}  // namespace sim
