#pragma once

#include <cstdint>

namespace hbarm {

/// Replaces a DH-CHAP status of libhlk by its RM_STATUS.
void mapDhchapStatus(uint32_t* status);

}  // namespace hbarm
