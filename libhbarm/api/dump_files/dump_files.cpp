// Making, listing, fetching and deleting the files of the dump directory.
#include <hbarm/dump.h>
#include <hbarm/dump_files.h>
#include <sys/stat.h>

#include <filesystem>

#include "base/bytes.h"
#include "base/file.h"
#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

/// The file that CRM_GetDumpFile is in the middle of.
Stream pFile;

RM_STATUS beginTransfer(const char* name, uint32_t* fileSize) {
  if (contains(name, "/")) return RM_STATUS_ERROR_FILE_NOT_FOUND;
  char directory[kPathSize] = {};
  if (const RM_STATUS status = CRM_GetDumpDirectoryA(directory, sizeof directory)) return status;
  char path[kPathSize];
  if (directory[0] == '\0' || !formatInto(path, "%s/%s", directory, name)) return RM_STATUS_ERROR_FILE_NOT_FOUND;

  // Only a regular file: a pipe would hold the fetch until a writer came, and a device may act on an open.
  pFile = streamOf(openRegularFile(path), "rb");
  struct stat file {};
  if (!pFile || fstat(fileno(pFile.get()), &file) != 0) return RM_STATUS_ERROR_FILE_NOT_FOUND;
  *fileSize = swap32(static_cast<uint32_t>(file.st_size));
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetDumpFileNames(HBA_NAME /*unused*/, RM_DUMP_FILE_LIST* list, uint32_t capacity, uint32_t skip,
                               uint32_t* stored) try {
  *list = {};
  char directory[kPathSize] = {};
  if (const RM_STATUS status = CRM_GetDumpDirectoryA(directory, sizeof directory)) return status;

  using Name = char[RM_DUMP_FILE_NAME_SIZE];
  Name* const names = static_cast<Name*>(static_cast<void*>(list + 1));
  *stored = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (std::error_code ignored; entry.is_directory(ignored)) continue;
    if (++list->total > skip && *stored < capacity) copyText(names[(*stored)++], entry.path().filename().native());
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_FILE_NOT_FOUND;
}

RM_STATUS CRM_GetDumpFile(const char* name, uint32_t offset, void* buffer, uint32_t* count, uint32_t* fileSize) {
  if (const RM_STATUS status = offset == 0 ? beginTransfer(name, fileSize) : RM_STATUS_OK) return status;
  if (!pFile) return RM_STATUS_ERROR;
  *count = swap32(static_cast<uint32_t>(std::fread(buffer, 1, *count, pFile.get())));
  const bool failed = std::ferror(pFile.get()) != 0;
  if (failed || std::feof(pFile.get()) != 0) pFile.reset();
  return failed ? RM_STATUS_ERROR : RM_STATUS_OK;
}

RM_STATUS CRM_DeleteDumpFiles(HBA_NAME wwpn) { return Dump_DeleteDumpFiles(wwpn); }

RM_STATUS CRM_GenerateDump(uint64_t unused, HBA_NAME wwpn) {
  if (IsTargetModeUsingWWN(wwpn) == 1) return RM_STATUS_ERROR_TARGET_MODE;
  if (lacksFeature(wwpn, Feature::DiagDump)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return Dump_UserInitiatedEpt(unused, wwpn, nullptr);
}
