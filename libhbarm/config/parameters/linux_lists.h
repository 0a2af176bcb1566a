// The global parameter lists of the two Linux driver types, which take their current values from the drivers' option
// files and fill gDriverParamsBuf1 as the other lists do.
#pragma once

#include <hbarm/types.h>

namespace hbarm {

RM_STATUS GetDriverParamsGlobalLinuxV1(HBA_NAME wwpn, uint32_t* count);
RM_STATUS GetDriverParamsGlobalLinuxV2(HBA_NAME wwpn, uint32_t* count);

}  // namespace hbarm
