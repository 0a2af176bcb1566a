#pragma once

#include "sim/adapter.h"

namespace sim {

/// Where a kernel keeps the "port_name" file of a SCSI host.
enum class PortNamePlace { FcHostFolder, FcHostLink, FcHostClass, ScsiHostClass };

/// Enters the port into /sys, as a function of the driver in this PCI domain.
void publishInSysfs(const Port& port, uint32_t domain = 0, PortNamePlace place = PortNamePlace::FcHostFolder);

}  // namespace sim
