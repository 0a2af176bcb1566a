// What the driver and the HBA API vendor library both tell about a port.
#pragma once

#include <span>

#include "sim/host.h"
#include "sim/snia.h"

namespace sim {

struct Statistics {
  Statistics();

  /// Counts frames that went out and came back.
  void countExchange(uint32_t frames, uint32_t words);

  HBA_PORTSTATISTICS counters;
};

/// On the host: whether ports are named by their place in sysfs, as some drivers do, and not "vmhbaN".
struct DeviceNaming {
  bool bySysfsPath = false;
};

/// The remote ports that the port sees now: none while its link is down.
std::span<RemotePort> visiblePorts(const Port& port);

HBA_ADAPTERATTRIBUTES adapterAttributes(const Port& port);
HBA_PORTATTRIBUTES portAttributes(const Port& port);
HBA_PORTATTRIBUTES portAttributes(const RemotePort& remote);

}  // namespace sim
