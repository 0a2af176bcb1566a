#pragma once

#include <hbarm/targets.h>

#include "runtime/attribute_list.h"
#include "runtime/registry/board_map.h"

namespace hbarm {

inline constexpr RM_STATUS kLunListFull = 0xFFFFFFBF;

/// What cannot be had is left out.
RM_STATUS buildLunAttributes(HBA_NAME wwpn, HBA_NAME target, uint64_t lun, AttributeWriter& out);

/// Turns a list of `count` LUNs into the other byte order, and returns `count`.
uint32_t Swap_GLL_RM_LunList(void* list, uint32_t count);

// The host masks and rescans LUNs itself.

inline RM_STATUS noLunMasking(const HBA_NAME& wwpn) {
  return IsTargetModeUsingWWN(wwpn) ? RM_STATUS_ERROR_TARGET_MODE : RM_STATUS_ERROR_NOT_SUPPORTED;
}
inline RM_STATUS CVN_GetLunList(HBA_NAME wwpn, HBA_NAME, uint32_t, void*) { return noLunMasking(wwpn); }
inline RM_STATUS CVN_SetLunMask(HBA_NAME wwpn, HBA_NAME, uint32_t, uint32_t, uint32_t, uint32_t) {
  return noLunMasking(wwpn);
}
inline RM_STATUS CVN_GetLunUnMaskByHba(HBA_NAME wwpn, uint32_t, void*) { return noLunMasking(wwpn); }
inline RM_STATUS CVN_GetLunUnMaskByTarget(HBA_NAME wwpn, HBA_NAME, uint32_t, void*) { return noLunMasking(wwpn); }
inline RM_STATUS CVN_RescanLuns(HBA_NAME wwpn, HBA_NAME) { return noLunMasking(wwpn); }

}  // namespace hbarm
