#include <hbarm/driver_params.h>

#include "config/parameters/parameter_change.h"
#include "config/parameters/parameter_lists.h"

namespace hbarm {
namespace {

RM_STATUS copyList(ParameterLister list, HBA_NAME wwpn, RM_DRIVER_PARAM* rows, uint32_t* count) try {
  const uint32_t room = *count;
  if (const RM_STATUS status = listForAgent(list, wwpn, count)) return status;
  if (*count > room) return RM_STATUS_ERROR_BUFFER_SIZE;
  CopyDriverParams(rows, gDriverParamsBuf1, *count);
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS LRM_GetDriverParams(HBA_NAME wwpn, RM_DRIVER_PARAM* rows, uint32_t* count) {
  return copyList(GetDriverParams, wwpn, rows, count);
}

RM_STATUS LRM_GetDriverParamsGlobal(HBA_NAME wwpn, RM_DRIVER_PARAM* rows, uint32_t* count) {
  return copyList(GetDriverParamsGlobal, wwpn, rows, count);
}

RM_STATUS LRM_SetDriverParam(HBA_NAME wwpn, const char* change, uint32_t flags) try {
  return SetDriverParam(wwpn, change, flags);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}
