// The boot records as the adapter's boot code reads them from regions 0, 8, 9 and 10.
#pragma once

#include <hbarm/boot_images.h>

#include <array>
#include <span>
#include <string_view>

namespace hbarm {

/// Translates between the values of a setting and the codes that stand for them in a region.
struct CodeTable {
  struct Row {
    uint32_t value;
    uint8_t code;
  };

  constexpr uint8_t codeOf(uint32_t value) const {
    for (const Row& row : rows) {
      if (row.value == value) return row.code;
    }
    return unknownCode;
  }

  constexpr uint32_t valueOf(uint32_t code) const {
    for (const Row& row : rows) {
      if (row.code == code) return row.value;
    }
    return unknownValue;
  }

  std::span<const Row> rows;
  uint8_t unknownCode = 0;
  uint32_t unknownValue = 0;
};

/// The one topology of Brevik G6 and Fennix boards, and its code in each record.
inline constexpr uint32_t kOnlyTopology = 3;
inline constexpr CodeTable::Row kX86Topologies[] = {{1, 0x08}, {2, 0x0C}, {3, 0x04}};
inline constexpr CodeTable::Row kEfiTopologies[] = {{1, 1}, {2, 3}, {3, 2}};
inline constexpr CodeTable::Row kOpenBootTopologies[] = {{0, 0}, {1, 8}, {2, 1}, {3, 4}};

using Signature = std::array<char, 4>;
using StoredAddress = std::array<uint8_t, 3>;

inline constexpr Signature kX86Signature{'B', 'I', 'O', 'S'};
inline constexpr Signature kExtendedSignature{'E', 'X', 'T', 'B'};
inline constexpr Signature kEfiSignature{'E', 'F', 'I', 'B'};
inline constexpr Signature kOpenBootSignature{'O', 'P', 'E', 'N'};

struct NvImage {
  HBA_NAME wwpn;
  HBA_NAME wwnn;
  uint8_t hardAlpa;
  StoredAddress preferredAddress;
};
static_assert(sizeof(NvImage) == RM_NV_PARMS_SIZE);

struct StoredX86Device {
  HBA_NAME wwpn;  ///< With each half reversed, as in the EFI record.
  StoredAddress did;
  uint8_t lun;
};

struct RM_PACKED X86Image {
  Signature signature;
  uint32_t flags;
  uint8_t alpa;
  uint8_t options;
  uint8_t reserved0[6];
  uint8_t e11Code;
  StoredX86Device primary;
  uint8_t reserved1[8];
  uint32_t speedCode;
  uint8_t reserved2[19];
};
static_assert(sizeof(X86Image) == RM_REGION_BOOT_X86_SIZE && offsetof(X86Image, speedCode) == 37);

struct ExtendedImage {
  Signature signature;
  StoredX86Device devices[RM_BOOT_DEVICES - 1];
};
static_assert(sizeof(ExtendedImage) == RM_REGION_BOOT_EXTENDED_SIZE);

struct StoredEfiDevice {
  HBA_NAME wwpn;
  uint8_t lun[8];
  StoredAddress did;
  uint8_t flags;
  uint8_t reserved[4];
};

struct EfiImage {
  Signature signature;
  StoredEfiDevice devices[RM_BOOT_DEVICES];
  uint32_t options;
  uint16_t e10;
  uint8_t reserved0;
  uint8_t e11Code;
  uint8_t topologyCode;
  uint8_t e12;
  uint8_t speedCode;
  uint8_t reserved1[49];
};
static_assert(sizeof(EfiImage) == RM_REGION_BOOT_EFI_SIZE && offsetof(EfiImage, topologyCode) == 204);

struct RM_PACKED OpenBootImage {
  Signature signature;
  uint32_t flags;
  uint8_t alpa;
  uint8_t e1;
  uint8_t topologyCode;
  uint16_t setting;
  uint8_t e8;
  uint8_t reserved0[2];
  uint8_t e7;
  HBA_NAME wwpn;
  uint8_t deviceByte;
  StoredAddress did;
  uint8_t lun[8];
  uint8_t speedCode;
  uint8_t reserved1[2];
};
static_assert(sizeof(OpenBootImage) == RM_REGION_BOOT_OB_SIZE && offsetof(OpenBootImage, speedCode) == 37);

/// A region that was never written reads as an empty one.
constexpr bool wasRead(RM_STATUS status) {
  return status == RM_STATUS_OK || status == RM_STATUS_ERROR_REGION_NOT_INITIALIZED;
}

inline constexpr std::string_view kNvmeBootObject = "/xrom/nvme.cfg";

}  // namespace hbarm
