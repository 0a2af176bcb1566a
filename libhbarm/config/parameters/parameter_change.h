// Changing a driver parameter by a text of its name, '=' and a number. `flags` are the RM_PARAM_ bits.
#pragma once

#include <hbarm/driver_params.h>

#include <optional>
#include <string_view>

namespace hbarm {

/// The number that a text begins with, modulo 2^32: hexadecimal behind "0x", else signed decimal.
std::optional<uint32_t> parameterValueOf(std::string_view text);

struct ParameterChange {
  explicit ParameterChange(std::string_view text);

  std::string_view name;
  std::optional<uint32_t> value;
};

RM_STATUS SetDriverParam(HBA_NAME wwpn, std::string_view text, uint32_t flags);
/// The same without the checks of feature, handle, driver type and firmware log.
RM_STATUS SetDriverParamLinux(HBA_NAME wwpn, std::string_view text, uint32_t flags, uint32_t driverType);
/// The change in the running driver.
RM_STATUS SdpLinuxDynamic(HBA_NAME wwpn, std::string_view text, uint32_t flags);

/// The host's options are not ours to write: both answer RM_STATUS_ERROR_NOT_SUPPORTED.
RM_STATUS SdpVMwarePermGlobal(HBA_NAME wwpn, std::string_view text, uint32_t flags);
RM_STATUS SdpVMwarePermSpecific(HBA_NAME wwpn, std::string_view text, uint32_t flags);

/// Whether another port of the same adapter has the parameter, or a persistent firmware log, set. False on any failure.
bool IsDrvParamSetOnHBAPorts(HBA_NAME wwpn, std::string_view name);

}  // namespace hbarm
