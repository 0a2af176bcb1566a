// What the firmware tells about its adapter: chip, versions and temperature.
#pragma once

#include "sim/firmware/sli_config.h"

namespace sim {

/// `adapter.part<Chip>()`. It starts with the JEDEC id that goes with the device id.
struct Chip {
  explicit Chip(Adapter& adapter);

  /// Whether older flash has the 2 MB layout.
  bool hasExpansionRom() const;

  uint16_t jedecId;
  bool oemIndicator = false;
  std::string portNames = "0123";
  std::string trunkLinkNames = "0123";
};

/// `adapter.part<Sensor>()`, in degrees Celsius.
struct Sensor {
  uint32_t temperature = 45;
  uint32_t warning = 80;
  uint32_t critical = 90;
  bool overheated = false;  ///< The temperature mailbox then fails with kOverheated.
};

/// `adapter.part<StagedFirmware>()`: what has been written and waits for a reset, which activates and clears it.
struct StagedFirmware {
  std::optional<std::string> version;  ///< None: the flash holds the running version.
  uint8_t changeStatus = 0;
  bool csf = false;
  /// The latest version of the reset-needed command that the firmware knows; none at all when negative.
  int resetQueryVersion = 1;
};

/// The low half of a program id for a version such as "2.01A4".
uint16_t encodedVersion(std::string_view version);

}  // namespace sim
