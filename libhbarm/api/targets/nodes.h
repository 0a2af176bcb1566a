// The target nodes that a port has discovered. The caller must not hold the port's lock.
#pragma once

#include <hbarm/bindings.h>

#include "base/namespace.h"

namespace hbarm {

RM_STATUS GetAllNodeInfoV2(HBA_NAME wwpn, HBA_HANDLE handle, int32_t mode, HBA_FCPBINDING2& nodes);
/// Those of the kinds that `mode` names.
RM_STATUS GetAllTgtNodes(HBA_NAME wwpn, HBA_HANDLE handle, int32_t mode, HBA_FCPBINDING2* nodes);
/// All of them.
RM_STATUS GetAllNodeInfo(HBA_NAME wwpn, HBA_HANDLE handle, HBA_FCPBINDING2& nodes);
RM_STATUS GetSolarisAllNodeInfo(HBA_NAME wwpn, uint32_t board, HBA_FCPBINDING2& nodes);

/// The RM_NODE bits for the flags of a driver's binding entry.
void SetNodeState(uint32_t flags, uint32_t& state);

/// An address of the fabric's own login or directory server.
constexpr bool isFabricServer(uint32_t portId) { return portId == 0xFFFFFE || portId == 0xFFFFFC; }

}  // namespace hbarm
