#pragma once

#include <hbarm/virtual_ports.h>

#include "base/namespace.h"

namespace hbarm {

RM_STATUS VPList(HBA_NAME wwpn, RM_VPORT_LIST* list);
RM_STATUS VPListTargets(HBA_NAME wwpn, HBA_NAME virtualPort, HBA_FCPTARGETMAPPING* targets);
RM_STATUS VPGetAttributes(HBA_NAME wwpn, HBA_NAME virtualPort, RM_VPORT_ATTRIBUTES* attributes);
RM_STATUS VPReadyStatus(HBA_NAME wwpn, uint32_t* readiness, uint32_t* status);
RM_STATUS VPCreate(HBA_NAME wwpn, const void* attributes, void* result);
RM_STATUS VPAutoGenCreate(HBA_NAME wwpn, const void* attributes, void* result);
RM_STATUS VPDelete(HBA_NAME wwpn, HBA_NAME virtualPort);

RM_STATUS VPAutoGenGetNext(HBA_NAME wwpn, HBA_NAME* nextWwpn, HBA_NAME* nextWwnn);
RM_STATUS VPAutoGenRegionInitialize(uint32_t board);

/// The host tells nothing about the volumes behind a virtual port.
constexpr uint32_t IsMounted(HBA_NAME, HBA_NAME) { return 0; }

/// The board of a port that can have virtual ports. `operation` is the name under which an unknown port is logged.
RM_STATUS findNpivBoard(const HBA_NAME& wwpn, const char* operation, uint32_t& board);

}  // namespace hbarm
