// UFI files, the firmware of the Melvant converged adapters. Their numbers are little-endian, and the host verifies
// none of their checksums.
#pragma once

#include <hbarm/status.h>

#include <array>
#include <string_view>

#include "base/bytes.h"

namespace hbarm {

struct UfiControllerId {
  uint32_t vendorId;
  uint32_t deviceId;
  uint32_t subVendorId;
  uint32_t subDeviceId;
};

using UfiBuildString = std::array<char, 24>;

/// Of a QZ2 file. Every generation keeps fileLength and the build string at these places.
struct UFI_HEADER {
  char signature[32];
  uint32_t checksum;
  uint32_t antidote;
  UfiControllerId controller;
  uint32_t fileLength;
  uint32_t chunkNumber;
  uint32_t chunkSize;
  uint32_t numImages;
  UfiBuildString buildVersionString;
};
static_assert(sizeof(UFI_HEADER) == 96 && offsetof(UFI_HEADER, fileLength) == 56);

/// Of a QZ3 or Vellor file.
struct UFI_HEADER_QZ3 {
  char signature[52];
  char ufiVersion[4];
  uint32_t fileLength;
  uint32_t checksum;
  uint32_t antidote;
  uint32_t numImages;
  UfiBuildString buildVersionString;
  uint8_t asicRevision;  ///< QZ3: the one that the image is for. Vellor: the highest that it supports.
  uint8_t unused[31];
};
static_assert(sizeof(UFI_HEADER_QZ3) == 128 && offsetof(UFI_HEADER_QZ3, asicRevision) == 96);

struct UFI_FLASH_DIR {
  char cookie[2][16];
  uint32_t formatRevNumber;
  uint32_t checksum;
  uint32_t antidote;
  uint32_t buildNumber;
  UfiControllerId controllers[8];
  uint8_t imageEntries[2080];
};
static_assert(sizeof(UFI_FLASH_DIR) == 2256);

// To host order. They change nothing on a little-endian host.
void SwapUFIHeaderForBigEndian(UFI_HEADER& header);
void SwapUFIHeaderForBigEndianQZ3(UFI_HEADER_QZ3& header);
void SwapUFIFlashDirForBigEndian(UFI_FLASH_DIR& directory);

// RM_STATUS_ERROR_READING_RESOURCE when the file does not open, RM_STATUS_ERROR_SHORT_FWIMAGE when it ends too soon.
RM_STATUS ReadUFIHeader(const char* path, MutableBytes header);
RM_STATUS ReadUFIHeaderQZ2(const char* path, UFI_HEADER& header);
RM_STATUS ReadUFIHeaderQZ3(const char* path, UFI_HEADER_QZ3& header);
RM_STATUS GetRawUFIBuildString(const char* path, UfiBuildString& text);

enum class UfiGeneration : uint32_t { QZ2 = 2, QZ3 = 3, Vellor = 4 };

/// `decoded` is a part of `raw`.
RM_STATUS DecodeRawBuildString(std::string_view raw, UfiGeneration& generation, std::string_view& decoded);

/// Looks at every 32nd byte from `start`. RM_STATUS_ERROR_OPENING_RESOURCE when there is no directory.
RM_STATUS ReadUFIFlashDir(const char* path, UFI_FLASH_DIR& directory, uint32_t start);

// Whether the directory lists a Dravon, or a Quessa, controller.
bool isUFIFlashDirQZ2(const UFI_FLASH_DIR& directory);
bool isUFIFlashDirQZ3(const UFI_FLASH_DIR& directory);

/// 0 when the file does not open.
uint32_t GetFileLength(const char* path);

/// Whether the file is as long as its header says.
RM_STATUS VerifyUFIFileSize(const char* path);

void WriteUFIHeaderDebug(const UFI_HEADER& header);
void WriteUFIHeaderDebugQZ3(const UFI_HEADER_QZ3& header);
void WriteUFIFlashDirDebug(const UFI_FLASH_DIR& directory);

}  // namespace hbarm
