// The dump that SLI-4 firmware takes itself and keeps in its flash, and the ".bin" file that it is copied into.

#include <hbarm/dump_sections.h>
#include <hbarm/dump_writers.h>
#include <hlk/diagnostics.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "adapter/sli/flash_objects.h"
#include "base/buffer.h"
#include "diag/dump/dump_type.h"
#include "diag/dump/records.h"

namespace hbarm {
namespace {

constexpr char kDumpObject[] = "/dbg/dump.bin";

constexpr std::string_view kUserBanner = "Dump initiated and retrieved by Vorkad Varnoth.";
constexpr std::string_view kFirmwareBanner = "Dump initiated by firmware and retrieved by Vorkad Varnoth.";

RM_STATUS traced(RM_STATUS status, const char* call, const char* function = __builtin_FUNCTION()) {
  if (status != RM_STATUS_OK)
    traceText(LogBit::Dumps, "[%s] Error: %s( %s ) returned: %d.\n", function, call, kDumpObject, status);
  return status;
}

/// A last partial word is filled with zeros.
bool putWords(FILE* bin, Bytes bytes) {
  const auto size = static_cast<uint32_t>(bytes.size());
  if (Dump_WriteBufferToDmpFile(bin, bytes.data(), size, 0) != RM_STATUS_OK) return false;
  uint32_t last = 0;
  return copyBytes(mutableBytesOf(last), bytes.last(size % sizeof last)) == 0 ||
         Dump_WriteBufferToDmpFile(bin, &last, sizeof last, 0) == RM_STATUS_OK;
}

bool putMark(FILE* bin, DumpMark mark, std::string_view text = {}) {
  std::array<uint8_t, kFirmwareBanner.size() + 8> record{};
  ByteWriter(record).u8(mark).put(bytesOf(text));
  const size_t words = (text.size() + 2) / sizeof(uint32_t) + 1;
  if (putWords(bin, std::span(record).first(words * sizeof(uint32_t)))) return true;
  traceText(LogBit::Dumps, "[Dump_BuildFFSBinFile] Error: Failed to write SID %02X to .bin file.\n", mark);
  return false;
}

bool putData(FILE* bin, Bytes bytes, const char* what) {
  if (putWords(bin, bytes)) return true;
  traceText(LogBit::Dumps, "[Dump_BuildFFSBinFile] Error: Failed to write %s to .bin file.\n", what);
  return false;
}

/// A stream without a disk behind it has nothing to lose.
bool reachedDisk(FILE* file) {
  return fsync(fileno(file)) == 0 || errno == EINVAL || errno == EBADF || errno == ENOSYS;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_ForceFFSDump(uint32_t board) {
  traceDumpEntry();
  const uint32_t answer = HLK_SetDumpEnv(board, DDI_FORCE_DUMP);
  if (answer == DDI_FORCE_DUMP) return RM_STATUS_OK;
  traceText(LogBit::Dumps, "[Dump_ForceFFSDump] Error: HLK_SetDumpEnv returned: %d.\n", answer);
  return RM_STATUS_ERROR_DUMP_FAILED;
}

RM_STATUS Dump_IsFFSDumpAvailable(uint32_t board, uint8_t* available) {
  traceDumpEntry();
  uint32_t size = 0;
  const RM_STATUS status = traced(SLI_CFG_GetObjectSize(board, kDumpObject, size), "SLI_CFG_GetObjectSize");
  *available = status == RM_STATUS_OK && size != 0;
  return status;
}

RM_STATUS Dump_GetFFSDump(uint32_t board, FILE* bin, uint32_t userInitiated) {
  traceDumpEntry();
  if (bin == nullptr) return RM_STATUS_ERROR_ARG;
  uint32_t size = 0;
  if (const RM_STATUS status = traced(SLI_CFG_GetObjectSize(board, kDumpObject, size), "SLI_CFG_GetObjectSize"))
    return status;
  if (size == 0) {
    traceText(
        LogBit::Dumps,
        "[Dump_GetFFSDump] Error: SLI_CFG_GetObjectSize( %s ) completed successfully, but returned object size: %d.\n",
        kDumpObject, size);
    return RM_STATUS_OK;
  }
  Buffer image(roundUp<size_t>(size, sizeof(uint32_t)));
  if (!image) {
    traceText(LogBit::Dumps, "[Dump_GetFFSDump] Error: Memory allocation error.\n");
    return RM_STATUS_ERROR_MALLOC;
  }
  if (const RM_STATUS status =
          traced(SLI_CFG_ReadObject(board, kDumpObject, image.bytes(), size), "SLI_CFG_ReadObject"))
    return status;
  if (const RM_STATUS status = Dump_BuildFFSBinFile(image.data(), size, bin, userInitiated)) return status;
  // The caller is about to delete the only other copy.
  return reachedDisk(bin) ? RM_STATUS_OK : RM_STATUS_ERROR_WRITING_FILE;
}

RM_STATUS Dump_BuildFFSBinFile(const void* image, uint32_t length, FILE* bin, uint32_t userInitiated) {
  traceDumpEntry();
  const bool written = putMark(bin, kMarkBanner, userInitiated == 1 ? kUserBanner : kFirmwareBanner) &&
                       putMark(bin, kMarkImage) && putData(bin, bytesOf(length), "dump image size") &&
                       putData(bin, bytesAt(image, length), "dump image") && putMark(bin, kMarkFileEnd);
  return written ? RM_STATUS_OK : RM_STATUS_ERROR_WRITING_FILE;
}

RM_STATUS Dump_DeleteFFSDump(uint32_t board) {
  traceDumpEntry();
  return traced(SLI_CFG_DeleteObject(board, kDumpObject), "SLI_CFG_DeleteObject");
}
