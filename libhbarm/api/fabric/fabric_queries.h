// What only the switch knows.
#pragma once

#include <hbarm/diag_results.h>
#include <hbarm/priorities.h>

namespace hbarm {

/// Fills in the level count and the levels.
RM_STATUS GetFabricObject(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list);

/// Fills in the hops. The result is the test's error code: 0, RM_STATUS_ERROR, RM_STATUS_ERROR_BUFFER_ALLOCATION or one
/// of RM_FTR_.
uint32_t FCTraceRoute(HBA_NAME source, HBA_NAME destination, uint32_t token, _RM_DiagResultsFTR* results);

}  // namespace hbarm
