// Which firmware an SLI-4 adapter has, and what it takes to activate it.
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/status.h>

namespace hbarm {

struct FirmwareVersions {
  char running[32];
  char flash[32];
};

RM_STATUS SLI_CFG_GetFwVersion(uint32_t board, FirmwareVersions* versions);
/// The same into two texts of 32 bytes.
RM_STATUS CLU_SLI_CFG_GetFwVersion(uint32_t board, char* running, char* flash);

/// RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE when the firmware does not know the command.
RM_STATUS SLI_CFG_GetResetNeededStatus_V0(uint32_t board, RM_RESET_NEEDED_STATUS* needed);
RM_STATUS SLI_CFG_GetResetNeededStatus_V1(uint32_t board, RM_RESET_NEEDED_STATUS* needed);

inline RM_STATUS GetResetNeededStatus_V0(uint32_t board, RM_RESET_NEEDED_STATUS* needed) {
  return SLI_CFG_GetResetNeededStatus_V0(board, needed);
}

inline RM_STATUS GetResetNeededStatus_V1(uint32_t board, RM_RESET_NEEDED_STATUS* needed) {
  return SLI_CFG_GetResetNeededStatus_V1(board, needed);
}

}  // namespace hbarm
