#include <hbarm/local_ports.h>

#include "adapter/identification.h"
#include "base/text.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

using namespace hbarm;

uint32_t RM_GetNumberOfLocalAdapters() { return GetNumberOfHbaAdapters(); }

RM_STATUS RM_GetAllLocalHBAInstances(uint32_t* count, uint32_t* boards) {
  return GetAllLocalHBAInstances(count, boards);
}

RM_STATUS RM_IsLocalHBA(HBA_NAME wwpn, uint32_t* local) {
  *local = boardOf(wwpn).has_value();
  return RM_STATUS_OK;
}

RM_STATUS RM_GetAdapterType(uint32_t type, char name[RM_ADAPTER_TYPE_SIZE]) {
  std::string_view model;
  const RM_STATUS status = GetAdapterType(type, model);
  copyText({name, RM_ADAPTER_TYPE_SIZE}, model);
  return status;
}

RM_STATUS RM_ValidateWwn(const HBA_NAME* name) { return ValidateWwn(name); }

RM_STATUS RM_UpdateTargetMode(HBA_NAME wwpn) {
  return boardOf(wwpn) ? CRM_UpdateTargetMode(wwpn) : RM_STATUS_ERROR_LOCAL_ONLY;
}

RM_STATUS CRM_UpdateTargetMode(HBA_NAME /*wwpn*/) { return RM_STATUS_OK; }
