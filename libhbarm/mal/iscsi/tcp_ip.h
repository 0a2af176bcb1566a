#pragma once

#include "mal/client/node.h"

namespace hbarm {

/// Renews the lease when DHCP is on, as a change of VLAN needs. Reports nothing but RM_STATUS_ERROR_DHCP_NO_ADDRESS.
RM_STATUS Int_MAL_ToggleDHCP(MAL_TAG tcpIp);

namespace mal {

inline Node tcpIpOf(MAL_TAG function) { return Node(function).object("Network").object("TCPIPConfiguration"); }

}  // namespace mal
}  // namespace hbarm
