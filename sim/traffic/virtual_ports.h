#pragma once

#include <set>

#include "sim/adapter.h"

namespace sim {

struct VirtualPort {
  Wwn wwpn = 0;
  Wwn wwnn = 0;
  uint32_t fcId = 0;
  std::string name;
  uint8_t recordVersion = 3;
};

/// A port's virtual ports. Each sees what the port sees: the remote ports and the fabric's two servers.
struct VirtualPorts {
  const VirtualPort* find(Wwn wwpn) const;

  std::vector<VirtualPort> ports;
  std::set<Wwn> unmappedNodes;  ///< Remote ports that are listed with flag 0x08.
  uint32_t readiness = 0x7;
};

/// Whether the name is the port's own or that of one of its virtual ports.
bool sendsAs(Port& port, Wwn wwpn);

}  // namespace sim
