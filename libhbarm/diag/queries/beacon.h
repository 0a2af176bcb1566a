// The locate light of a Fibre Channel port. The caller holds the port's lock.
#pragma once

#include <hbarm/diag_results.h>

namespace hbarm {

/// RM_BEACON_UNKNOWN unless the adapter has answered.
RM_STATUS Diag_GetBeaconState(uint32_t board, RM_BEACON_STATE& state);

/// Any state but RM_BEACON_ON switches it off. Only an SLI-4 port takes a duration; 0 means none.
RM_STATUS Diag_SetBeaconState(uint32_t board, RM_BEACON_STATE state, uint16_t seconds);

}  // namespace hbarm
