#pragma once

#include <hbarm/status.h>

#include <string_view>

#include "base/bytes.h"

namespace hbarm {

/// Reads a flash object that wraps vital product data in an image header and a trailer, and delivers the data alone.
RM_STATUS FFS_ReadVPD(uint32_t board, std::string_view name, MutableBytes buffer, uint32_t& length);

}  // namespace hbarm
