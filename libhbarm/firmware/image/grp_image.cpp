#include "firmware/image/grp_image.h"

#include "base/bytes.h"
#include "base/file.h"
#include "firmware/image/image_file.h"

namespace hbarm {
namespace {

struct Generation {
  uint32_t magic;
  uint16_t code;
};

constexpr Generation kBrevik{0xFEAA0001, 0xF7A2};
constexpr Generation kBrevikG6{0xFEAA0003, 0xF70C};
constexpr Generation kFennix{0xFEAA0005, 0xF7A4};

RM_STATUS checkHeader(Generation generation, _GRP_HEADER& header, const char* path) {
  const Stream file = openImage(path);
  if (!file) return RM_STATUS_ERROR_READING_RESOURCE;
  if (std::fread(&header, sizeof header, 1, file.get()) != 1) {
    return std::feof(file.get()) != 0 ? RM_STATUS_ERROR_SHORT_FWIMAGE : RM_STATUS_ERROR_READING_RESOURCE;
  }
  SwapGRPHeaderForBigEndian(header);
  if (header.magic != generation.magic) return RM_STATUS_ERROR_INCOMP_IMAGE;
  return header.generation >> 16 == generation.code ? RM_STATUS_OK : RM_STATUS_ERROR_SIGNATURE_MISSING_OR_WRONG;
}

RM_STATUS verifyWith(RM_STATUS (*check)(_GRP_HEADER&, const char*), const char* path) {
  _GRP_HEADER header{};
  return check(header, path);
}

}  // namespace

void SwapGRPHeaderForBigEndian(_GRP_HEADER& header) {
  swapWords(mutableBytesOf(header).first(offsetof(_GRP_HEADER, rest)));
}

RM_STATUS VerifyGRP_InitHeader(_GRP_HEADER& header, const char* path) { return checkHeader(kBrevik, header, path); }
RM_STATUS VerifyGRP_G6_InitHeader(_GRP_HEADER& header, const char* path) {
  return checkHeader(kBrevikG6, header, path);
}
RM_STATUS VerifyGRP_Fennix_InitHeader(_GRP_HEADER& header, const char* path) {
  return checkHeader(kFennix, header, path);
}

RM_STATUS FFS_VerifyFirmware(const HBA_NAME& /*wwpn*/, const char* path) { return FFS_VerifyFirmwareV2(path); }
RM_STATUS FFS_VerifyFirmwareV2(const char* path) { return verifyWith(VerifyGRP_InitHeader, path); }
RM_STATUS FFS_VerifyFirmwareG6(const char* path) { return verifyWith(VerifyGRP_G6_InitHeader, path); }
RM_STATUS FFS_VerifyFirmwareFennix(const char* path) { return verifyWith(VerifyGRP_Fennix_InitHeader, path); }

}  // namespace hbarm
