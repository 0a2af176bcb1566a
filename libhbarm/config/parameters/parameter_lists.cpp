#include "config/parameters/parameter_lists.h"

#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "config/parameters/host_options.h"
#include "config/parameters/linux_lists.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

/// A row that claims neither reach is in both lists.
bool belongsTo(uint16_t reach, const HLK_CFG_PARAM& row) {
  const uint16_t claimed = row.flags & (HLK_CFG_PER_PORT | HLK_CFG_GLOBAL);
  return (row.flags & HLK_CFG_EXPORTED) != 0 && (claimed == 0 || (claimed & reach) != 0);
}

/// `reach` is HLK_CFG_PER_PORT or HLK_CFG_GLOBAL.
RM_STATUS listRows(const HBA_NAME& wwpn, uint16_t reach, uint32_t* count) try {
  *count = 0;
  const DriverList driver(wwpn);
  if (driver.status() != RM_STATUS_OK) return driver.status();
  for (const HLK_CFG_PARAM& row : driver.rows()) {
    if (!belongsTo(reach, row)) continue;
    RM_DRIVER_PARAM& listed = gDriverParamsBuf1[(*count)++] = generalRowOf(row);
    uint32_t persistent = kOptionNotSet;
    readVMwareConfFile(
        reach == HLK_CFG_GLOBAL ? globalOptionKey(listed.name) : portOptionKey(CvnGetBoardNumber(wwpn), listed.name),
        &persistent);
    if (persistent != kOptionNotSet) listed.current = persistent;
  }
  return RM_STATUS_OK;
} catch (const std::bad_alloc&) {
  *count = 0;
  return RM_STATUS_ERROR_NO_MEMORY;
}

}  // namespace

RM_STATUS admitParameterCall(HBA_NAME wwpn, uint32_t& driverType) {
  if (lacksFeature(wwpn, Feature::DrvParams)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (const RM_STATUS status = driverTypeOf(wwpn, driverType)) return status;
  return isTmfcDriver(driverType) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS GetDriverParamsLinux(HBA_NAME wwpn, uint32_t* count) { return listRows(wwpn, HLK_CFG_PER_PORT, count); }

RM_STATUS GetDriverParamsGlobalVMware(HBA_NAME wwpn, uint32_t* count) { return listRows(wwpn, HLK_CFG_GLOBAL, count); }

RM_STATUS GetDriverParams(HBA_NAME wwpn, uint32_t* count) {
  uint32_t type = 0;
  if (const RM_STATUS status = admitParameterCall(wwpn, type)) return status;
  return GetDriverParamsLinux(wwpn, count);
}

RM_STATUS GetDriverParamsGlobal(HBA_NAME wwpn, uint32_t* count) {
  uint32_t type = 0;
  if (const RM_STATUS status = admitParameterCall(wwpn, type)) return status;
  switch (type) {
    case kDriverLinuxV1: return GetDriverParamsGlobalLinuxV1(wwpn, count);
    case kDriverLinuxV2: return GetDriverParamsGlobalLinuxV2(wwpn, count);
    default: return GetDriverParamsGlobalVMware(wwpn, count);
  }
}

RM_STATUS listForAgent(ParameterLister list, HBA_NAME wwpn, uint32_t* count) {
  if (lacksFeature(wwpn, Feature::DrvParams)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (const RM_STATUS status = checkDriverType(wwpn)) return status;
  return list(wwpn, count);
}

RM_STATUS getDriverParamVal(HBA_NAME wwpn, std::string_view name, uint32_t** value) {
  if (const RM_STATUS status = checkDriverType(wwpn)) return status;
  uint32_t count = 0;
  if (const RM_STATUS status = GetDriverParams(wwpn, &count)) return status;
  for (RM_DRIVER_PARAM& row : std::span(gDriverParamsBuf1, count)) {
    if (row.name != name) continue;
    *value = &row.current;
    return RM_STATUS_OK;
  }
  traceLine(LogBit::Errors, "getDriverParamVal: driver param %.*s not found", static_cast<int>(name.size()),
            name.data());
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS GetDriverParamValue(HBA_NAME wwpn, std::string_view name, int32_t* value) {
  uint32_t type = 0;
  if (const RM_STATUS status = driverTypeOf(wwpn, type)) return status;
  if (!isTmfcDriver(type) && !isSolarisDriver(type)) return RM_STATUS_ERROR;
  const DriverList driver(wwpn);
  if (driver.status() != RM_STATUS_OK) return RM_STATUS_ERROR;
  const std::string wanted = optionName(name);
  for (const HLK_CFG_PARAM& row : driver.rows()) {
    if (optionName(textOf(row.name)) != wanted) continue;
    *value = static_cast<int32_t>(row.current);
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_DP_INTERNAL;
}

}  // namespace hbarm
