// Whether the load areas of an absolute image suit an adapter with the 2 MB flash layout. Nothing here touches it.
#pragma once

#include "firmware/checks/program_checks.h"
#include "firmware/image/absolute_image.h"

namespace hbarm {

// 0 or RM_RAW_INCOMPATIBLE_IMAGE.
uint32_t CheckAWCImageType(uint32_t family, uint32_t imageFamily, uint8_t marker, bool oemPlatform);
uint32_t CheckDWCImageType(uint32_t family, uint8_t areaId, bool oemPlatform);
uint32_t CheckBWCImageType(uint32_t family, uint8_t areaId);
uint32_t CheckFWCImageType(uint32_t family, uint8_t areaId);

/// Checks the area whose header the file stands behind. `fVerified` tells how it, or its last program, was judged.
uint32_t CheckAbsImageFile(const ImageTarget& target, ImageFile& file, const AifHeader& header, VpdVerdict& fVerified);

/// What an ALL file was found to hold.
enum class KindReport : uint32_t { None = 0, All = 1, AllWithBootCode = 2 };

/// Checks every area and the checksum of an ALL file; of any other kind, only the area at the file's position.
uint32_t CheckImbrelImageFile(const ImageTarget& target, FileKind kind, ImageFile& file, ChecksumType type,
                              KindReport& report, VpdVerdict& fVerified);

}  // namespace hbarm
