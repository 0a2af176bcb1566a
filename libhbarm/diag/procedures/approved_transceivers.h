#pragma once

#include <hbarm/transceiver.h>

namespace hbarm {

/// Whether the module can make the optical and electrical loops of a D_Port test.
bool isApprovedForDPort(const RM_SFF_DATA& transceiver);

}  // namespace hbarm
