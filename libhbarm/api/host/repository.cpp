#include "runtime/settings/repository.h"

#include <fcntl.h>
#include <hbarm/repository.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "base/buffer.h"
#include "base/file.h"
#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/files/other_users.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

RM_STATUS importFailed(const char* what, RM_STATUS status) {
  rm_printf("RM_ImportHBAFileUNIX: error %s\n", what);
  return status;
}

/// Only a regular file is copied: a device may act on an open, or read as empty and leave an empty copy that passes for
/// an image, and a pipe would hold the call until a writer came.
RM_STATUS readSource(const char* path, Buffer& contents) {
  const Stream file = streamOf(openRegularFile(path), "r");
  if (!file) return RM_STATUS_ERROR;
  struct stat source {};
  if (fstat(fileno(file.get()), &source) != 0) return importFailed("calling fstat", RM_STATUS_ERROR);
  contents = Buffer(static_cast<size_t>(source.st_size));
  if (!contents) return importFailed("failed to allocate buffer", RM_STATUS_ERROR_BUFFER_ALLOCATION);
  if (std::fread(contents.data(), 1, contents.size(), file.get()) != contents.size()) {
    return importFailed("reading fSrc", RM_STATUS_ERROR_READING_RESOURCE);
  }
  return RM_STATUS_OK;
}

/// A download flashes what the repository holds, so only a folder that no other user may change takes an image. Its
/// default lies in /tmp, where any user may have made it first.
RM_STATUS writeCopy(const char* path, Bytes contents) {
  const Descriptor repository = makeOwnFolder(std::string(trimBack(textOf(clientRepository), "/")), kSettingsMode);
  if (!repository) return importFailed("creating client repo", RM_STATUS_ERROR_OPENING_RESOURCE);
  const std::string name = std::filesystem::path(path).filename();
  Descriptor file(
      openat(repository.get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kSettingsMode));
  if (!file) return importFailed("opening fDst", RM_STATUS_ERROR_OPENING_RESOURCE);
  if (write(file.get(), contents.data(), contents.size()) == std::ssize(contents) && close(file.release()) == 0) {
    return RM_STATUS_OK;
  }
  // Half a firmware image must not wait in the repository for a download.
  unlinkat(repository.get(), name.c_str(), 0);
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS RM_ImportHBAFileUNIX(const char* path) try {
  if (IsReadOnlyFS()) return RM_STATUS_OK;
  char copy[kPathSize];
  if (std::string_view(path) == GenerateRepositoryNameUNIX(path, copy)) return RM_STATUS_OK;
  Buffer contents;
  if (const RM_STATUS status = readSource(path, contents)) return status;
  return writeCopy(copy, contents.bytes());
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS RM_ImportHBAFileA(const char* path) { return RM_ImportHBAFileUNIX(path); }

RM_STATUS RM_ImportHBAFileW(const wchar_t* /*path*/) { return RM_STATUS_OK; }

RM_STATUS RM_GetAppInstallDirA(char* directory, uint32_t size) { return GetAppInstallDirA(directory, size); }

RM_STATUS RM_GetAppInstallDirW(wchar_t* directory, uint32_t size) { return GetAppInstallDirW(directory, size); }
