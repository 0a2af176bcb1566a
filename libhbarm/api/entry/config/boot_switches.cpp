#include "config/boot_switches.h"

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_SetBootBiosState(HBA_NAME wwpn, uint32_t flags) {
  if (IsTargetModeUsingWWN(wwpn) != 0) return RM_STATUS_ERROR_TARGET_MODE;
  return SetBootBiosState(wwpn, flags);
}

RM_STATUS LRM_SetNetbootParams(HBA_NAME wwpn, uint32_t state, const char* method) {
  return SetNetbootParams(wwpn, state, method);
}
