#include "runtime/settings/key_value_file.h"

#include <fcntl.h>

#include "base/text.h"
#include "runtime/files.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr size_t kLongestLine = 254;

/// None when the line does not answer for the key.
std::optional<std::string_view> valueIn(std::string_view line, std::string_view key) {
  const size_t colon = line.find(':');
  if (colon == 0 || colon == line.npos || !key.starts_with(line.substr(0, colon))) return std::nullopt;
  return trimBack(line.substr(colon + 1), "\n");
}

/// None when the readers would not find this setting in the line.
std::optional<std::string> lineFor(std::string_view key, std::string_view value) {
  std::string line = std::string(key).append(":").append(value);
  if (contains(line, "\n") || line.size() >= kLongestLine) return std::nullopt;
  return line + '\n';
}

std::optional<std::string> readOrCreate(const std::string& path) {
  createSettingsFile(path);
  return readWholeFile(path);
}

RM_STATUS statusOf(bool written) { return written ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE; }

}  // namespace

void createSettingsFile(const std::string& path) {
  const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kSettingsMode));
}

RM_STATUS getKeyValue(const std::string& path, std::string_view key, char* out, size_t size) {
  if (out == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  copyText({out, size}, "");
  const auto contents = readWholeFile(path);
  if (!contents) return RM_STATUS_ERROR_OPENING_RESOURCE;
  for (const std::string_view line : linesOf(*contents, kLongestLine)) {
    if (const auto value = valueIn(line, key)) {
      copyText({out, size}, *value);
      return RM_STATUS_OK;
    }
  }
  return RM_STATUS_ERROR_READING_RESOURCE;
}

RM_STATUS setKeyValue(const std::string& path, std::string_view key, std::string_view value) {
  const auto setting = lineFor(key, value);
  const auto contents = setting ? readOrCreate(path) : std::nullopt;
  return statusOf(contents && appendToFile(path, missingNewline(*contents) + *setting));
}

RM_STATUS replaceKeyValue(const std::string& path, std::string_view key, std::string_view value) {
  const auto setting = lineFor(key, value);
  const auto contents = setting ? readOrCreate(path) : std::nullopt;
  if (!contents) return RM_STATUS_ERROR_OPENING_RESOURCE;

  std::string rewritten;
  bool replaced = false;
  for (const std::string_view line : linesOf(*contents, kLongestLine)) {
    const bool matches = valueIn(line, key).has_value();
    rewritten += matches ? *setting : line;
    replaced |= matches;
  }
  if (!replaced) rewritten.append(missingNewline(*contents)).append(*setting);
  return statusOf(replaceFile(path, rewritten, path + ".%"));
}

}  // namespace hbarm
