// Persistent bindings: those that the HBA API library stores, and those that the driver runs with. What asks for the
// driver's type must not be called with the port's lock held.
#pragma once

#include <hbarm/bindings.h>
#include <hlk/mappings.h>

#include <optional>

#include "base/bytes.h"
#include "config/parameters/driver_type.h"

namespace hbarm {

/// One way to name a target, in each of the numberings that meet here.
struct BindMethod {
  uint32_t driverMethod;
  uint32_t bindingType;
  uint32_t supportBit;
  uint32_t nodeType;
  uint8_t letter;
};

/// The method whose `numbering` has this value; null when there is none.
const BindMethod* findMethod(uint32_t BindMethod::*numbering, uint32_t value);

constexpr bool hasDriverBindings(uint32_t driverType) {
  return isTmfcDriver(driverType) || driverType == kDriverSolarisV1 || driverType == kDriverSolarisV2;
}

// The HBA API's own calls, unless the port is in target mode.
RM_STATUS Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME wwpn, uint32_t* capability);
RM_STATUS Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list);
RM_STATUS Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list);
RM_STATUS Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2* list);
RM_STATUS Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME wwpn);

// The same on a copy of the agent's list, which keeps the LUID from the library and the library from the list.
RM_STATUS readStoredBindings(HBA_HANDLE handle, HBA_NAME wwpn, HBA_FCPBINDING2& list);
RM_STATUS removeStoredBindings(HBA_NAME wwpn, HBA_FCPBINDING2& list);
/// Now, for the next start, or both.
RM_STATUS setBindings(HBA_NAME wwpn, uint32_t mode, HBA_FCPBINDING2& list);

RM_STATUS GetCurrentPersistentBindings(HBA_NAME wwpn, HBA_HANDLE handle, HBA_FCPBINDING2& list);
RM_STATUS GetUnixCurPersistentBindings(uint32_t board, HBA_FCPBINDING2& list);
RM_STATUS SetPersistentBindingsImmediate(HBA_NAME wwpn, HBA_FCPBINDING2& list);
RM_STATUS SetUnixPbindingsImmediate(HBA_NAME wwpn, HBA_HANDLE handle, HBA_FCPBINDING2& list);

/// Copies the whole entries within `length` bytes into the other byte order.
void SwapBindingData(void* destination, const void* source, uint32_t length);

}  // namespace hbarm
