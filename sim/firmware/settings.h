// The settings that SLI-4 firmware keeps for a port, and shows again in the mailboxes 0x0B and 0x95.
#pragma once

#include <array>

#include "sim/firmware/sli_config.h"

namespace sim {

/// `port.part<PortSettings>()`.
struct PortSettings {
  explicit PortSettings(Port& port);

  uint8_t bootConfig = 0;
  uint16_t forcedSpeed = 0xFFFF;    ///< Feature 19. 0xFFFF is automatic; 0 is firmware without the feature.
  bool fec = true;                  ///< Feature 6.
  bool fabricAssignedName = false;  ///< Feature 21.
  bool efiBootOption = false;       ///< Feature 24.
  bool bootsFromNvme;               ///< Whether feature 29 is known.
  /// Feature 32: failover in bit 2, the topology in bits 0-1. None is firmware without the feature.
  std::optional<uint8_t> topology = 1;

  bool trunkingSupported;
  uint8_t trunkMode = 0;
  std::array<uint8_t, 4> trunkBytes{};  ///< Mailbox bytes 52 to 55 of command 0x95, but for the bit of support.
};

/// `adapter.part<Profile>()`. It starts with one presentation descriptor for each port: changeable, not presented.
struct Profile {
  explicit Profile(Adapter& adapter);

  /// 72 bytes of type 0x40. `presentation` is byte 23.
  static Data presentationDescriptor(uint16_t port, uint8_t presentation);

  std::vector<Data> descriptors;
};

}  // namespace sim
