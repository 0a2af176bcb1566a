// The two host-wide settings of dumps: where they go, and how many are kept.
#include <fcntl.h>
#include <hbarm/dump_files.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/text.h"
#include "diag/dump/retention.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/settings/key_value_file.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr std::string_view kDefaultRetention = "10";

constexpr std::string_view kDirectoryKey = "DumpDir:";
constexpr std::string_view kVolumes = "/vmfs/volumes/";
constexpr size_t kLongestLineRead = 1022;
/// What keeps the line within the 254 characters that the file's other readers take.
constexpr size_t kLongestVolumeName = 231;

bool preferencesAreReachable() {
  struct stat found {};
  return stat(kPreferencePath, &found) == 0 || errno == ENOENT;
}

/// The name ends up in a path and in a line of the configuration, and must not break out of either.
bool staysInPlace(std::string_view volume) {
  if (volume.size() > kLongestVolumeName || contains(volume, "\n")) return false;
  return std::ranges::count(tokensOf(volume, "/"), "..") == 0;
}

std::string withDirectory(std::string_view configuration, const std::string& directory) {
  return withLine(
      configuration, std::string(kDirectoryKey) + directory + '\n',
      [](std::string_view line) { return contains(line, kDirectoryKey); }, kLongestLineRead);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_GetDumpRetentionCount(uint32_t* count) try {
  if (!preferencesAreReachable()) return RM_STATUS_ERROR_OPENING_RESOURCE;
  char read[kPathSize] = {};
  RM_STATUS status = findKeyValue(kPreferencePath, kRetentionKey, read, sizeof read);
  std::string value = read;
  if (status == RM_STATUS_ERROR_READING_RESOURCE) {
    status = settleKeyValue(kPreferencePath, kRetentionKey, kDefaultRetention, Empty::IsAValue, value);
  }
  if (status != RM_STATUS_OK) return RM_STATUS_ERROR_OPENING_RESOURCE;
  *count = static_cast<uint32_t>(std::strtol(value.c_str(), nullptr, 10));
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

RM_STATUS CRM_SetDumpRetentionCount(uint32_t count) try {
  if (!preferencesAreReachable()) return RM_STATUS_ERROR_OPENING_RESOURCE;
  // The file holds this key alone, and a reader must never find it without.
  const std::string setting = std::string(kRetentionKey) + formatText(":%d\n", count);
  const auto written = changeSharedFile(settingsFile(kPreferencePath), FileChange::toText(setting));
  return written ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

RM_STATUS CRM_GetDumpDirectoryA(char* directory, uint32_t size) try {
  if (directory == nullptr || size == 0) return RM_STATUS_ERROR_ARG;
  const auto configuration = readWholeFile(kRepositoryConfigPath);
  if (!configuration) return RM_STATUS_OK;
  for (const std::string_view line : linesOf(*configuration, kLongestLineRead)) {
    if (!contains(line, kDirectoryKey)) continue;
    const std::string_view value = line.substr(line.find(':') + 1);
    if (value.empty()) continue;
    copyText({directory, size}, trimBack(value, "\n"));
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_NO_DUMP_DIRECTORY;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS CRM_GetDumpDirectoryW(wchar_t* /*directory*/, uint32_t /*size*/) { return RM_STATUS_ERROR; }

RM_STATUS CRM_SetDumpDirectory(const char* volume) try {
  if (volume == nullptr || !staysInPlace(volume)) return RM_STATUS_ERROR_TARGET_NOT_FOUND;
  const std::string directory = std::string(kVolumes) + volume;
  if (!Descriptor(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))) return RM_STATUS_ERROR_TARGET_NOT_FOUND;

  if (access(kRepositoryConfigPath, W_OK) != 0) return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
  // The file is never out of its place: a start or a dump that missed it would go on with the defaults.
  const auto replaced = changeSharedFile(settingsFile(kRepositoryConfigPath),
                                         {[](std::string_view configuration, const std::string& directory) {
                                            return FileEdit::replace(withDirectory(configuration, directory));
                                          },
                                          directory});
  return replaced ? RM_STATUS_OK : RM_STATUS_ERROR_FILE_NOT_FOUND;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}
