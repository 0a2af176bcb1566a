#include "api/targets/bindings.h"

#include "api/entry/frame.h"
#include "api/targets/binding_support.h"
#include "api/targets/nodes.h"

namespace hbarm {
namespace {

template <class Worker>
RM_STATUS withBindings(const HBA_NAME& wwpn, Worker worker) try {
  if (lacksFeature(wwpn, Feature::TargetMap)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return withHbaHandle(wwpn, worker);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS LRM_GetPersistentBinding(HBA_NAME wwpn, uint32_t source, HBA_FCPBINDING2* list) {
  if (IsTargetModeUsingWWN(wwpn)) return RM_STATUS_ERROR_TARGET_MODE;
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return withBindings(wwpn, [&](HBA_HANDLE handle) {
    if (source == RM_BINDING_STORED) return readStoredBindings(handle, wwpn, *list);
    return source == RM_BINDING_CURRENT ? GetCurrentPersistentBindings(wwpn, handle, *list) : RM_STATUS_OK;
  });
}

RM_STATUS LRM_SetPersistentBinding(HBA_NAME wwpn, uint32_t mode, HBA_FCPBINDING2* list) try {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (lacksFeature(wwpn, Feature::TargetMap)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return setBindings(wwpn, mode, *list);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_RemovePersistentBinding(HBA_NAME wwpn, HBA_FCPBINDING2* list) {
  if (list == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (lacksFeature(wwpn, Feature::TargetMap)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return removeStoredBindings(wwpn, *list);
}

RM_STATUS LRM_RemoveAllPersistentBindings(HBA_NAME wwpn) {
  return withBindings(wwpn, [&](HBA_HANDLE handle) { return Cvn_RemoveAllPersistentBindings(handle, wwpn); });
}

RM_STATUS LRM_GetBindingCapability(HBA_NAME wwpn, uint32_t* capability) {
  return withBindings(wwpn, [&](HBA_HANDLE handle) { return Cvn_GetBindingCapability(handle, wwpn, capability); });
}

RM_STATUS LRM_GetBindingSupport(HBA_NAME wwpn, uint32_t source, uint32_t* support) {
  return withBindings(wwpn, [&](HBA_HANDLE handle) {
    if (source == RM_BINDING_STORED) return GetLinuxBindingSupport(handle, wwpn, support);
    return source == RM_BINDING_CURRENT ? GetCurrentBindingSupport(wwpn, handle, *support) : RM_STATUS_OK;
  });
}

RM_STATUS LRM_SetBindingSupport(HBA_NAME wwpn, uint32_t support) {
  return withBindings(wwpn, [&](HBA_HANDLE handle) {
    uint32_t type = 0;
    if (GetDriverType(wwpn, handle, &type) != RM_STATUS_OK) return RM_STATUS_ERROR_GET_DRIVER_TYPE;
    return type == kDriverVmware ? SetLinuxBindingSupport(handle, wwpn, support)
                                 : Cvn_SetBindingSupport(handle, wwpn, support);
  });
}

RM_STATUS LRM_GetAllNodeInfo(HBA_NAME wwpn, HBA_FCPBINDING2* nodes) {
  return LRM_GetAllNodeInfoV2(wwpn, RM_LIST_SCSI_TARGETS, nodes);
}

RM_STATUS LRM_GetAllNodeInfoV2(HBA_NAME wwpn, int32_t kind, HBA_FCPBINDING2* nodes) {
  if (nodes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return withBindings(wwpn, [&](HBA_HANDLE handle) { return GetAllNodeInfoV2(wwpn, handle, kind, *nodes); });
}

RM_STATUS LRM_GetDriverType(HBA_NAME wwpn, uint32_t* type) try {
  return driverTypeOf(wwpn, *type);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_GetRangeValue(HBA_NAME wwpn, RM_BINDING_RANGES* ranges) try {
  return withHbaHandle(wwpn, [&](HBA_HANDLE handle) { return GetRangeValue(wwpn, handle, *ranges); });
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_AutoPBConfigure(HBA_NAME /*unused*/, uint32_t setting) { return AutoPBConfigure(setting); }

RM_STATUS LRM_AutoPBState(HBA_NAME /*unused*/, uint32_t* state) { return AutoPBState(*state); }
