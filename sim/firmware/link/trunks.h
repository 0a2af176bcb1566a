#pragma once

#include "sim/host.h"

namespace sim {

/// Plugs in a Fennix adapter of 2 or 4 links that has started in a trunk mode (0 none, 1 pairs, 2 all four), and so has
/// one port for each trunk. Each link holds an SFP with the serial number "LINK" and its own.
Adapter& addTrunkedFennix(Host& host, uint8_t links, uint8_t mode);

}  // namespace sim
