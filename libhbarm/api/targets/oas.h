#pragma once

#include <hbarm/oas.h>

#include "base/namespace.h"

namespace hbarm {

RM_STATUS CVN_GetOASLunList(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind, RM_OAS_LUN_LIST& list);
RM_STATUS CVN_GetOASLunListV2(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t kind,
                              RM_OAS_LUN_LIST_V2& list);
RM_STATUS CVN_SetOASLunState(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t lun, uint32_t state,
                             uint32_t selector);
RM_STATUS CVN_SetOASLunInfo(HBA_NAME wwpn, HBA_NAME initiator, HBA_NAME target, uint32_t selector,
                            const RM_OAS_LUN_INFO& info);

}  // namespace hbarm
