// What the HBA API does not tell about a port, read with adapter commands. Each reader takes the port's short-task
// lock, and fails with RM_STATUS_ERROR_INVALID_HANDLE for an unknown port or RM_STATUS_ERROR_BUSY. A value that cannot
// be read stays zero or empty. `handle` only goes into log lines.
#pragma once

#include <hbarm/port_statistics.h>

#include <array>
#include <string>

#include "adapter/sli/commands.h"

namespace hbarm {

/// Six address bytes and two zeros.
using IeeeAddress = std::array<uint8_t, 8>;

/// Of an adapter before SLI-4.
struct RM_ADDL_HBA_ATTRIBUTES {
  uint32_t deviceId = 0;
  std::string operationalFirmware;
  std::string sli1Firmware;
  std::string sli2Firmware;
  std::string sli3Firmware;
  IeeeAddress ieeeAddress{};
  uint32_t bootBiosState = 0;  ///< As IsBootBiosEnabled answers.
  std::string bootBiosVersion;
  std::string initialFirmware;  ///< The revision word at byte 32 of the reply.
  std::string kernelFirmware;
};

RM_STATUS getAddlHbaAttributes(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_ATTRIBUTES& extra);

struct RM_ADDL_HBA_ATTRIBUTES_SLI4 {
  std::string serviceFirmwareVersion;
  std::string serviceFirmwareName;
  std::string ulpFirmwareVersion;
  std::string ulpFirmwareName;
  // These three only for kPortKindBrevikFc and kPortKindFennix.
  IeeeAddress ieeeAddress{};  ///< Six bytes 0xFF when it cannot be read.
  std::string flashFirmware;
  std::string runningFirmware;
  uint32_t secureFirmwareState = 0;  ///< As IsSecureFwEnabled answers.
};

/// `kind` is a PortKind.
RM_STATUS getAddlHbaAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_ATTRIBUTES_SLI4& extra,
                                   uint32_t kind);

/// Also fails with the status of either command.
RM_STATUS getBootAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, BootAttributes& boot, uint8_t& bootEnabled);

inline constexpr uint32_t kFecStateUnknown = 0xFFFFFFFF;
RM_STATUS getAddlPortAttributesSLI4(const HBA_NAME& wwpn, HBA_HANDLE handle, uint32_t& fecState);

/// `locked`: the caller holds the port, and the lock is not taken.
RM_STATUS getAddlHbaStatistics(const HBA_NAME& wwpn, HBA_HANDLE handle, RM_ADDL_HBA_STATISTICS& extra, bool locked);

/// Turns the HBA API's state of a port that is set to stay down into one of the RM_PORT_STATE_ values. Takes no lock.
RM_STATUS updateFCPortState(HBA_NAME wwpn, uint32_t* state);

}  // namespace hbarm
