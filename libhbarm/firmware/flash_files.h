// Host files into the flash file system of an SLI-4 adapter, and VPD objects out of it. Nothing here locks.
#pragma once

#include <hbarm/status.h>

#include <cstdio>
#include <string_view>

#include "base/bytes.h"

namespace hbarm {

/// Writes the whole file into the object. A write that succeeded may answer with an RM_RAW_*_REQUIRED code.
RM_STATUS FFS_DownloadFile(uint32_t board, std::string_view object, const char* path);

/// The same for a GRP file, which the adapter unpacks and judges itself: `image`, opened from `path` (none when it
/// could not be), read from its start.
RM_STATUS FFS_DownloadFirmware(uint32_t board, std::FILE* image, const char* path);

/// The VPD bytes of an object, without its header and trailer. RM_STATUS_ERROR_MORE_DATA when they do not fit.
RM_STATUS FFS_ReadVPD(uint32_t board, std::string_view object, MutableBytes buffer, uint32_t& length);

}  // namespace hbarm
