#pragma once

#include <hbarm/status.h>

namespace hbarm {

inline constexpr uint32_t kOverCriticalTemperature = 0xFFFFFF;

/// Stores the warning threshold in bits 16-23, the critical one in bits 8-15 and the temperature in bits 0-7. A board
/// without a sensor, or one that cannot be read, gives 0 and success: only RM_STATUS_ERROR_OVERHEATED is reported.
RM_STATUS GetBoardTemp(uint32_t board, uint32_t* temperature);

}  // namespace hbarm
