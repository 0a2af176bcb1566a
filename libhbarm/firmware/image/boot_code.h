// Whether an ALL file brings boot code, which the system log tells apart from firmware.
#pragma once

#include "firmware/image/absolute_image.h"

namespace hbarm {

// Each of the three sets `hasBootCode` when a DWC area holds a boot BIOS program, and never clears it.

/// Checks the file's structure and checksum, then searches every area. RM_STATUS_ERROR for a kind other than All.
uint32_t ALLImageBootCodeCheck(FileKind kind, ImageFile& file, ChecksumType type, bool& hasBootCode);

uint32_t ProcessLoadAreaAbs2MbForDWCBootBios(ImageFile& file, uint64_t areaOffset, ChecksumType type,
                                             bool& hasBootCode);

uint32_t FindBootBiosInDWC(uint64_t areaOffset, ImageFile& file, bool& hasBootCode);

}  // namespace hbarm
