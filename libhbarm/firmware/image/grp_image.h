// GRP files. The host reads only which generation one is for; the adapter judges the rest.
#pragma once

#include <hbarm/status.h>
#include <hbarm/types.h>

namespace hbarm {

struct _GRP_HEADER {
  uint32_t word0;
  uint32_t magic;
  uint32_t generation;  ///< In the high half.
  uint8_t rest[128];
};
static_assert(sizeof(_GRP_HEADER) == 140);

/// Puts the first three words into host order.
void SwapGRPHeaderForBigEndian(_GRP_HEADER& header);

// RM_STATUS_ERROR_INCOMP_IMAGE for another generation's magic, RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG for its code,
// RM_STATUS_ERROR_SHORT_FWIMAGE or RM_STATUS_ERROR_READING_RESOURCE without a header.
RM_STATUS VerifyGRP_InitHeader(_GRP_HEADER& header, const char* path);
RM_STATUS VerifyGRP_G6_InitHeader(_GRP_HEADER& header, const char* path);
RM_STATUS VerifyGRP_Fennix_InitHeader(_GRP_HEADER& header, const char* path);

// The same for a caller that does not want the header. The first two are both for the Brevik generation.
RM_STATUS FFS_VerifyFirmware(const HBA_NAME& wwpn, const char* path);
RM_STATUS FFS_VerifyFirmwareV2(const char* path);
RM_STATUS FFS_VerifyFirmwareG6(const char* path);
RM_STATUS FFS_VerifyFirmwareFennix(const char* path);

}  // namespace hbarm
