// Boot code for the Ulmar and Nordel families has the same program ids; only its expansion-ROM header tells them apart.
#pragma once

#include "firmware/image/image_file.h"

namespace hbarm {

/// The PCI data structure of an expansion ROM.
struct RomPciData {
  char signature[4];
  uint16_t vendorId;
  uint16_t deviceId;
  uint8_t rest[20];
};
static_assert(sizeof(RomPciData) == 28);

/// Reads it from the ROM image at the file's position. RM_STATUS_ERROR when that is no ROM, or a file error.
uint32_t ReadBootImagePciHeader(ImageFile& file, RomPciData& data);

/// RM_RAW_INCOMPATIBLE_IMAGE when the ROM image at the position, which stays, is for the other of the two families.
uint32_t ValidateUlmarOrNordelBootProgId(ImageFile& file, uint32_t family);

}  // namespace hbarm
