#include "firmware/flash_files.h"

#include <sys/stat.h>

#include <array>
#include <limits>

#include "adapter/sli/flash_objects.h"
#include "base/buffer.h"
#include "base/file.h"
#include "base/text.h"
#include "firmware/image/image_file.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

constexpr std::string_view kFirmwareObject = "/prg";

constexpr size_t kLargestVpdObject = 2048;
constexpr size_t kObjectHeaderSize = 140;
constexpr size_t kObjectTrailerSize = 4;

bool isFailure(RM_STATUS status) {
  return status != RM_STATUS_OK && status != RM_RAW_RESET_REQUIRED && status != RM_RAW_REBOOT_REQUIRED &&
         status != RM_RAW_PCI_RESET_REQUIRED && status != RM_RAW_RESET_REQUIRED_CHANGES_PENDING;
}

RM_STATUS loadFile(std::FILE* file, const char* path, Buffer& contents) {
  if (file == nullptr) {
    traceText(LogBit::Commands, "[FFS_DownloadFile] Error opening file %s:\n", path);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  const off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
  if (size < 0) {
    traceText(LogBit::Commands, "[FFS_DownloadFile] Error opening file %s, negative index:\n", path);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  std::rewind(file);
  if (size <= std::numeric_limits<uint32_t>::max()) contents = Buffer(static_cast<size_t>(size));
  if (!contents) return RM_STATUS_ERROR_NO_MEMORY;
  // The adapter would commit the front of a file as if it were all of it.
  const bool whole = std::fread(contents.data(), 1, contents.size(), file) == contents.size();
  return whole ? RM_STATUS_OK : RM_STATUS_ERROR_READING_RESOURCE;
}

bool isEmptyFile(std::FILE* file) {
  struct stat facts {};
  return file != nullptr && fstat(fileno(file), &facts) == 0 && facts.st_size == 0;
}

RM_STATUS writeObject(uint32_t board, std::string_view object, std::FILE* file, const char* path) {
  Buffer contents;
  if (const RM_STATUS status = loadFile(file, path, contents)) return status;
  traceText(LogBit::Commands,
            "[FFS_DownloadFile] Calling SLI_CFG_WriteObject: board: %d, fileName: %s, objectName: %.*s, "
            "objectsize: %zu bytes\n",
            board, path, static_cast<int>(object.size()), object.data(), contents.size());
  uint32_t written = 0;
  const RM_STATUS status = SLI_CFG_WriteObject(board, object, contents.bytes(), written, /*commit=*/true);
  if (isFailure(status)) {
    traceText(LogBit::Commands, "[FFS_DownloadFile] Error SLI_CFG_WriteObject returned: %d\n", status);
  } else if (status == RM_STATUS_OK) {
    traceText(LogBit::Commands, "[FFS_DownloadFile] %d bytes written\n", written);
  }
  return status;
}

}  // namespace

RM_STATUS FFS_DownloadFile(uint32_t board, std::string_view object, const char* path) {
  if (textOrEmpty(path).empty()) return RM_STATUS_ERROR_ARG;
  const Stream file = openImage(path);
  return writeObject(board, object, file.get(), path);
}

RM_STATUS FFS_DownloadFirmware(uint32_t board, std::FILE* image, const char* path) {
  if (textOrEmpty(path).empty()) return RM_STATUS_ERROR_ARG;
  // Writing nothing succeeds, and would pass for an update.
  if (isEmptyFile(image)) return RM_STATUS_ERROR_SHORT_FWIMAGE;
  const RM_STATUS status = writeObject(board, kFirmwareObject, image, path);
  if (isFailure(status)) {
    traceText(LogBit::Commands, "[FFS_DownloadFirmware] Error FFS_DownloadFile returned: %d\n", status);
  }
  return status;
}

RM_STATUS FFS_ReadVPD(uint32_t board, std::string_view object, MutableBytes buffer, uint32_t& length) {
  if (buffer.empty() || object.empty()) return RM_STATUS_ERROR_ARG;
  std::array<uint8_t, kLargestVpdObject> contents{};
  uint32_t size = 0;
  if (const RM_STATUS status = SLI_CFG_ReadObject(board, object, contents, size)) {
    traceText(LogBit::Commands, "[FFS_ReadVPD] Error: SLI_CFG_ReadObject (%.*s) returned: %d\n",
              static_cast<int>(object.size()), object.data(), status);
    return status;
  }
  // For an object without room for its header and trailer this is larger than any buffer.
  const size_t payload = size - kObjectHeaderSize - kObjectTrailerSize;
  if (payload > buffer.size()) {
    traceText(LogBit::Commands, "[FFS_ReadVPD] Error: The VPD buffer (%lu bytes) is too small (%lu bytes required).\n",
              buffer.size(), payload);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  length = static_cast<uint32_t>(copyBytes(buffer, ByteReader(contents, kObjectHeaderSize).take(payload)));
  return RM_STATUS_OK;
}

}  // namespace hbarm
