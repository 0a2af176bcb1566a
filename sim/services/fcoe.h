#pragma once

#include "sim/adapter.h"

namespace sim {

struct Forwarder {
  Wwn fabricName = 0;
  Wwn switchName = 0;
  Data mac = Data(6);
  Data fcMap{0x0E, 0xFC, 0x00};
  uint16_t vlan = 0;
  uint32_t keepAlivePeriod = 8000;
  uint32_t priority = 128;
  bool active = false;
  bool usable = true;
};

/// What the driver has learnt on a converged link.
struct FcoeLink {
  std::vector<Forwarder> forwarders;
  uint32_t logicalSpeed = 0;  ///< 0: no limit.
};

}  // namespace sim
