// Listing the driver's parameters and looking one up. Most of these ask for the driver's type, so the caller must not
// hold the port's lock.
#pragma once

#include <string>

#include "config/parameters/driver_rows.h"

namespace hbarm {

// Each list call fills gDriverParamsBuf1 and writes the number of rows to `count`, which it does not read.

/// The parameters of one port, and those common to all ports.
RM_STATUS GetDriverParams(HBA_NAME wwpn, uint32_t* count);
RM_STATUS GetDriverParamsGlobal(HBA_NAME wwpn, uint32_t* count);
/// The same two without the checks of feature, handle and driver type.
RM_STATUS GetDriverParamsLinux(HBA_NAME wwpn, uint32_t* count);
RM_STATUS GetDriverParamsGlobalVMware(HBA_NAME wwpn, uint32_t* count);

using ParameterLister = RM_STATUS (*)(HBA_NAME wwpn, uint32_t* count);
/// A list call whose agent is told RM_STATUS_ERROR_GET_DRIVER_TYPE when the driver's type cannot be had.
RM_STATUS listForAgent(ParameterLister list, HBA_NAME wwpn, uint32_t* count);

/// The checks that come before a list or a change.
RM_STATUS admitParameterCall(HBA_NAME wwpn, uint32_t& driverType);

/// The current value in the port's list, by its exact name; RM_STATUS_ERROR_NOT_SUPPORTED when there is no such row.
/// The pointer is into gDriverParamsBuf1.
RM_STATUS getDriverParamVal(HBA_NAME wwpn, std::string_view name, uint32_t** value);

/// The running driver's own value, where '_' and '-' in the name are alike; RM_STATUS_ERROR_DP_INTERNAL when there is
/// no such row.
RM_STATUS GetDriverParamValue(HBA_NAME wwpn, std::string_view name, int32_t* value);

}  // namespace hbarm
