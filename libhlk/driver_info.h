#pragma once

#include <hlk/driver_info.h>

namespace hlk {

/// The driver's adapter type. HLK_ERROR when the request did not reach the driver, the driver's own status when it
/// refused.
uint32_t get_hba_type(uint32_t board, uint32_t* type);

}  // namespace hlk
