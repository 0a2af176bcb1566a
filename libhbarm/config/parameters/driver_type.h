#pragma once

#include <hbarm/types.h>

namespace hbarm {

/// Numbered across the platforms that share these calls. Only kDriverVmware and kDriverVmwareNative occur here.
enum DriverType : uint32_t {
  kDriverSolarisV1 = 3,
  kDriverLinuxV1 = 4,  ///< Options in "/etc/tmfc.conf".
  kDriverLinuxV2 = 5,  ///< Options in a modprobe file.
  kDriverSolarisV2 = 6,
  kDriverVmware = 7,  ///< Here, before major version 8.
  kDriverVmwareV2 = 8,
  kDriverSolarisV3 = 9,
  kDriverVmwareNative = 13,  ///< Here, from major version 8 on.
};

constexpr bool isTmfcDriver(uint32_t type) {
  return type == kDriverLinuxV1 || type == kDriverLinuxV2 || type == kDriverVmware || type == kDriverVmwareV2 ||
         type == kDriverVmwareNative;
}

constexpr bool isWindowsDriver(uint32_t type) {
  return type == 1 || type == 2 || type == 11 || type == 12 || type == 14;
}

constexpr bool isSolarisDriver(uint32_t type) {
  return type == kDriverSolarisV1 || type == kDriverSolarisV2 || type == kDriverSolarisV3;
}

/// Builds the port's adapter list for the driver's version, so the caller must not hold the port's lock. Fails as that
/// builder does. The handle is not used.
RM_STATUS GetDriverType(HBA_NAME wwpn, HBA_HANDLE handle, uint32_t* type);
RM_STATUS GetLinuxDriverType(HBA_NAME wwpn, HBA_HANDLE handle, uint32_t* type);

/// GetDriverType between opening and closing the port's HBA API handle: RM_STATUS_ERROR_ILLEGAL_WWN when there is none.
RM_STATUS driverTypeOf(HBA_NAME wwpn, uint32_t& type);
/// The same for callers that report a failure of GetDriverType as RM_STATUS_ERROR_GET_DRIVER_TYPE.
RM_STATUS checkDriverType(HBA_NAME wwpn);

/// Always kDriverVmware.
RM_STATUS GetDriverTypeByBoard(uint32_t board, uint32_t* type);
/// No board here has such a driver: RM_STATUS_ERROR.
RM_STATUS GetWinDriverNameByBoard(uint32_t board, char* name);

}  // namespace hbarm
