#pragma once

#include "firmware/image/absolute_image.h"

namespace hbarm {

/// Writes a single-area image, block by block, to a board without the 2 MB flash layout. Nothing is erased before the
/// image has passed every check.
uint32_t StartAbsDownload(uint32_t board, ImageFile& file, ChecksumType type);

}  // namespace hbarm
