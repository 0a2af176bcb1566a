// How the driver numbers the targets and LUNs that a port sees.
#pragma once

#include "sim/adapter.h"
#include "sim/snia.h"

namespace sim {

/// One entry for each LUN. Targets are numbered in the fabric's order, and named like "vmhba4:C0:T1:L0".
std::vector<HBA_FCPSCSIENTRY> targetMapping(const Port& port);

struct Binding {
  uint32_t method = 2;  ///< By 1 node name, 2 port name, 3 address, 4 loop position.
  uint32_t scsiTarget = 0;
  uint32_t fcId = 0;
  Wwn wwnn = 0;
  Wwn wwpn = 0;
  uint32_t flags = 0x05;  ///< 1 automatically, 4 mapped, 8 unmapped, 0x20 without a target number, 0x80 NVMe.
};

/// At first the remote ports, automatically mapped, and the fabric's two servers.
struct Bindings {
  explicit Bindings(Port& port);

  std::vector<Binding> rows;
};

}  // namespace sim
