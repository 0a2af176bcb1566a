// Transceiver modules, by what they say about themselves.
#pragma once

#include "sim/adapter.h"

namespace sim {

/// Readings are in the units of the standard: 1/256 degree, 100 microvolts, 2 microamperes, 0.1 microwatt.
struct Module {
  std::string vendor = "SIMULATED OPTICS";
  std::string partNumber = "SO-SW-850";
  std::string revision = "A1";
  std::string serialNumber = "SO0001";
  std::string dateCode = "260314";
  uint8_t speeds = 0x70;
  uint16_t nanometres = 850;
  int16_t temperature = 0x2380;  ///< 35.5 degrees.
  uint16_t vcc = 33000;
  uint16_t txBias = 3500;
  uint16_t txPower = 5000;
  uint16_t rxPower = 4000;
};

// Each puts the module into the cage of a link. Every link starts with an SFP whose serial number ends in the link's.
void plugSfp(Adapter& adapter, uint32_t link, const Module& module);
void plugQsfp(Adapter& adapter, uint32_t link, const Module& module);

}  // namespace sim
