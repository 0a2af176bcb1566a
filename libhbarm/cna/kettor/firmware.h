#pragma once

#include <hbarm/kettor.h>

namespace hbarm {

/// The file cannot be read. A fault in its contents is this plus the number of the check that found it, 1 to 9.
inline constexpr uint32_t kKettorFileUnreadable = 400;

/// 0 with the image's type, one of the statuses above, or RM_STATUS_ERROR_MALLOC. The length is written for any file
/// that exists.
uint32_t VerifyKettorFirmwareFile(const char* path, uint32_t* imageType, uint32_t* fileLength);

RM_STATUS MapKettorFwDownloadStatus(uint32_t status);

}  // namespace hbarm
