// How the driver binds: its method, automatic mapping and the numbers that it can use.
#pragma once

#include <hbarm/bindings.h>

#include "base/namespace.h"

namespace hbarm {

RM_STATUS GetCurrentBindingSupport(HBA_NAME wwpn, HBA_HANDLE handle, uint32_t& support);

/// Rewrites the port's two lines of the driver's configuration file and keeps the old file beside it. RM_STATUS_ERROR
/// when a line is missing, although the other is rewritten.
RM_STATUS SetLinuxBindingSupport(HBA_HANDLE handle, HBA_NAME wwpn, uint32_t support);

RM_STATUS GetRangeValue(HBA_NAME wwpn, HBA_HANDLE handle, RM_BINDING_RANGES& ranges);

constexpr RM_STATUS GetLinuxBindingSupport(HBA_HANDLE, HBA_NAME, uint32_t*) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

// Newer drivers have one method only.
constexpr RM_STATUS Cvn_GetBindingSupport(HBA_HANDLE, HBA_NAME, uint32_t*) { return RM_STATUS_OK; }
constexpr RM_STATUS Cvn_SetBindingSupport(HBA_HANDLE, HBA_NAME, uint32_t) { return RM_STATUS_OK; }

constexpr RM_STATUS AutoPBConfigure(uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }
constexpr RM_STATUS AutoPBState(uint32_t& state) {
  state = RM_AUTO_BINDING_UNAVAILABLE;
  return RM_STATUS_OK;
}

}  // namespace hbarm
