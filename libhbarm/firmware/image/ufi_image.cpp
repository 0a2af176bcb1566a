#include "firmware/image/ufi_image.h"

#include <algorithm>
#include <cstring>

#include "adapter/byte_order.h"
#include "base/file.h"
#include "base/text.h"
#include "firmware/image/image_file.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr char kCookie[] = "*** SE FLAS\0\0\0\0\0H DIRECTORY *** ";
static_assert(sizeof kCookie - 1 == sizeof UFI_FLASH_DIR::cookie);

/// For the run of numbers between two offsets of a record.
template <Record T>
void toHostOrder(T& record, size_t begin, size_t end) {
  if (isBigEndian()) swapWords(mutableBytesOf(record).subspan(begin, end - begin));
}

bool listsAny(const UFI_FLASH_DIR& directory, bool (*isWanted)(uint32_t)) {
  return std::any_of(std::begin(directory.controllers), std::end(directory.controllers),
                     [isWanted](const UfiControllerId& controller) { return isWanted(controller.deviceId); });
}

void traceField(const char* label, uint32_t value) { traceText(LogBit::Commands, "%-18s: 0x%x\n", label, value); }

void traceField(const char* label, std::span<const char> text) {
  traceText(LogBit::Commands, "%-18s: %.*s\n", label, static_cast<int>(text.size()), text.data());
}

/// The last byte of such a field is kept for its terminator.
std::span<const char> terminated(std::span<const char> field) { return field.first(field.size() - 1); }

void traceController(const UfiControllerId& controller) {
  traceField("vendorId", controller.vendorId);
  traceField("deviceId", controller.deviceId);
  traceField("subVendorId", controller.subVendorId);
  traceField("subDeviceId", controller.subDeviceId);
}

}  // namespace

void SwapUFIHeaderForBigEndian(UFI_HEADER& header) {
  toHostOrder(header, offsetof(UFI_HEADER, checksum), offsetof(UFI_HEADER, buildVersionString));
}

void SwapUFIHeaderForBigEndianQZ3(UFI_HEADER_QZ3& header) {
  toHostOrder(header, offsetof(UFI_HEADER_QZ3, fileLength), offsetof(UFI_HEADER_QZ3, buildVersionString));
}

void SwapUFIFlashDirForBigEndian(UFI_FLASH_DIR& directory) {
  toHostOrder(directory, offsetof(UFI_FLASH_DIR, formatRevNumber), offsetof(UFI_FLASH_DIR, imageEntries));
}

RM_STATUS ReadUFIHeader(const char* path, MutableBytes header) {
  if (path == nullptr) return RM_STATUS_ERROR_ARG;
  ByteWriter(header).fill(header.size());
  const Stream file = openImage(path);
  if (!file) {
    traceText(LogBit::Commands,
              "[ReadUFIHeader] RM_STATUS_ERROR_READING_RESOURCE - Unable to open ifstream! Status = %d\n",
              RM_STATUS_ERROR_READING_RESOURCE);
    return RM_STATUS_ERROR_READING_RESOURCE;
  }
  const unsigned long long count = std::fread(header.data(), 1, header.size(), file.get());
  if (count == header.size()) return RM_STATUS_OK;
  traceText(LogBit::Commands,
            "[ReadUFIHeader] bytes read %llu < header length %lu. Return RM_STATUS_ERROR_SHORT_FWIMAGE\n", count,
            header.size());
  return RM_STATUS_ERROR_SHORT_FWIMAGE;
}

RM_STATUS ReadUFIHeaderQZ2(const char* path, UFI_HEADER& header) {
  if (const RM_STATUS status = ReadUFIHeader(path, mutableBytesOf(header))) return status;
  SwapUFIHeaderForBigEndian(header);
  WriteUFIHeaderDebug(header);
  return RM_STATUS_OK;
}

RM_STATUS ReadUFIHeaderQZ3(const char* path, UFI_HEADER_QZ3& header) {
  if (const RM_STATUS status = ReadUFIHeader(path, mutableBytesOf(header))) return status;
  SwapUFIHeaderForBigEndianQZ3(header);
  WriteUFIHeaderDebugQZ3(header);
  return RM_STATUS_OK;
}

RM_STATUS GetRawUFIBuildString(const char* path, UfiBuildString& text) {
  UFI_HEADER header{};
  if (const RM_STATUS status = ReadUFIHeaderQZ2(path, header)) return status;
  copyText(text, textOf(header.buildVersionString));
  return RM_STATUS_OK;
}

RM_STATUS DecodeRawBuildString(std::string_view raw, UfiGeneration& generation, std::string_view& decoded) {
  if (raw.empty()) return RM_STATUS_ERROR_ARG;
  switch (raw.front()) {
    case '1':
    case '2': generation = UfiGeneration::QZ2; break;
    case '3': generation = UfiGeneration::QZ3; break;
    case '4': generation = UfiGeneration::Vellor; break;
    default: return RM_STATUS_ERROR;
  }
  decoded = raw.substr(1).starts_with(' ') ? raw.substr(2) : raw;
  return RM_STATUS_OK;
}

RM_STATUS ReadUFIFlashDir(const char* path, UFI_FLASH_DIR& directory, uint32_t start) {
  if (path == nullptr) return RM_STATUS_ERROR_ARG;
  directory = {};
  const Stream file = openImage(path);
  if (!file || fseeko(file.get(), start, SEEK_SET) != 0) return RM_STATUS_ERROR_READING_RESOURCE;
  char block[sizeof directory.cookie];
  do {
    if (std::fread(block, sizeof block, 1, file.get()) != 1) return RM_STATUS_ERROR_OPENING_RESOURCE;
  } while (std::memcmp(block, kCookie, sizeof block) != 0);

  const MutableBytes rest = ByteWriter(mutableBytesOf(directory)).write(block).rest();
  if (std::fread(rest.data(), rest.size(), 1, file.get()) != 1) return RM_STATUS_ERROR;
  SwapUFIFlashDirForBigEndian(directory);
  WriteUFIFlashDirDebug(directory);
  return RM_STATUS_OK;
}

bool isUFIFlashDirQZ2(const UFI_FLASH_DIR& directory) { return listsAny(directory, isDravonBoard); }

bool isUFIFlashDirQZ3(const UFI_FLASH_DIR& directory) { return listsAny(directory, isQuessaBoard); }

uint32_t GetFileLength(const char* path) {
  const Stream file = path != nullptr ? openImage(path) : nullptr;
  if (!file || fseeko(file.get(), 0, SEEK_END) != 0) return 0;
  return static_cast<uint32_t>(std::clamp<off_t>(ftello(file.get()), 0, UINT32_MAX));
}

RM_STATUS VerifyUFIFileSize(const char* path) {
  const uint32_t length = GetFileLength(path);
  if (length == 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  UFI_HEADER header{};
  if (const RM_STATUS status = ReadUFIHeaderQZ2(path, header)) return status;
  if (length == header.fileLength) return RM_STATUS_OK;
  const bool isShort = length < header.fileLength;
  traceText(LogBit::Commands,
            "[VerifyUFIFileSize] fileLength %c ufi_header.fileLength. Return RM_STATUS_ERROR_%s_FWIMAGE\n",
            isShort ? '<' : '>', isShort ? "SHORT" : "LONG");
  traceText(LogBit::Commands, "[VerifyUFIFileSize] fileLength: 0x%x ,ufi_header.fileLength: 0x%x\n", length,
            header.fileLength);
  return isShort ? RM_STATUS_ERROR_SHORT_FWIMAGE : RM_STATUS_ERROR_LONG_FWIMAGE;
}

void WriteUFIHeaderDebug(const UFI_HEADER& header) {
  traceText(LogBit::Commands, "\nUFI File Header\n");
  traceField("signature", terminated(header.signature));
  traceField("checksum", header.checksum);
  traceField("antidote", header.antidote);
  traceController(header.controller);
  traceField("fileLength", header.fileLength);
  traceField("chunkNumber", header.chunkNumber);
  traceField("chunkSize", header.chunkSize);
  traceField("numImages", header.numImages);
  traceField("buidVersionString", terminated(header.buildVersionString));
}

void WriteUFIHeaderDebugQZ3(const UFI_HEADER_QZ3& header) {
  traceText(LogBit::Commands, "\nUFI File Header (QZ3/Vellor)\n");
  traceField("signature", terminated(header.signature));
  traceField("UFI version", header.ufiVersion);
  traceField("fileLength", header.fileLength);
  traceField("checksum", header.checksum);
  traceField("antidote", header.antidote);
  traceField("numImages", header.numImages);
  traceField("buidVersionString", terminated(header.buildVersionString));
}

void WriteUFIFlashDirDebug(const UFI_FLASH_DIR& directory) {
  traceText(LogBit::Commands, "\nUFI Flash Directory Header\n");
  for (const auto& half : directory.cookie) traceField("cookie", half);
  traceField("formatRevNumber", directory.formatRevNumber);
  traceField("checksum", directory.checksum);
  traceField("antidote", directory.antidote);
  traceField("buildNumber", directory.buildNumber);
  for (const UfiControllerId& controller : directory.controllers) traceController(controller);
  traceText(LogBit::Commands, "\n");
}

}  // namespace hbarm
