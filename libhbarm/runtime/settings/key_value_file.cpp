#include "runtime/settings/key_value_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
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

/// The value of the first line that answers for the key.
std::optional<std::string_view> firstValueIn(std::string_view text, std::string_view key) {
  for (const std::string_view line : linesOf(text, kLongestLine)) {
    if (const auto value = valueIn(line, key)) return value;
  }
  return std::nullopt;
}

/// The text with `setting` in place of every line that answers for the key, or after the last when none does.
std::string withSetting(std::string_view text, std::string_view key, std::string_view setting) {
  return withLine(
      text, setting, [key](std::string_view line) { return valueIn(line, key).has_value(); }, kLongestLine);
}

FileEdit appended(std::string_view text, const std::string& line) {
  std::string changed(text);
  appendLine(changed, line);
  return FileEdit::replace(std::move(changed));
}

struct Replacement {
  std::string key;
  std::string line;
};

FileEdit withReplacement(std::string_view text, const Replacement& replacement) {
  return FileEdit::replace(withSetting(text, replacement.key, replacement.line));
}

/// The value that stands for the key, when one does.
std::optional<std::string_view> heldValue(std::string_view text, std::string_view key, Empty empty) {
  const auto held = firstValueIn(text, key);
  return held && (!held->empty() || empty == Empty::IsAValue) ? held : std::nullopt;
}

struct Settling {
  Replacement replacement;
  Empty empty;
};

FileEdit settle(std::string_view text, const Settling& settling) {
  if (heldValue(text, settling.replacement.key, settling.empty)) return FileEdit::keep();
  return withReplacement(text, settling.replacement);
}

/// getKeyValue, and whether the file was missing. Only the failed open itself can tell: a look afterwards may find the
/// file that another agent has made meanwhile, and take it for one that cannot be read.
RM_STATUS readKeyValue(const std::string& path, std::string_view key, char* out, size_t size, bool& missing) {
  if (out == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  copyText({out, size}, "");
  const Descriptor file = openRegularFile(path.c_str());
  missing = !file && errno == ENOENT;
  const auto contents = file ? readRest(file.get()) : std::nullopt;
  if (!contents) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const auto value = firstValueIn(*contents, key);
  if (!value) return RM_STATUS_ERROR_READING_RESOURCE;
  copyText({out, size}, *value);
  return RM_STATUS_OK;
}

RM_STATUS statusOf(bool written) { return written ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE; }

}  // namespace

SharedFile settingsFile(const std::string& path) {
  return {.path = path, .mode = kSettingsMode, .lockMode = kSettingsMode};
}

void createSettingsFile(const std::string& path) {
  // What is there stays unopened: the path may lead to a pipe, which an open would wait on, or to a device.
  struct stat found {};
  if (stat(path.c_str(), &found) == 0) return;
  // Without O_EXCL, so that a link whose file is missing gets it, as a writer would make it.
  const Descriptor file = openWithoutWaiting(path.c_str(), O_WRONLY | O_CREAT, kSettingsMode);
}

RM_STATUS getKeyValue(const std::string& path, std::string_view key, char* out, size_t size) {
  bool missing = false;
  return readKeyValue(path, key, out, size, missing);
}

RM_STATUS findKeyValue(const std::string& path, std::string_view key, char* out, size_t size) {
  bool missing = false;
  const RM_STATUS status = readKeyValue(path, key, out, size, missing);
  return missing ? RM_STATUS_ERROR_READING_RESOURCE : status;
}

RM_STATUS setKeyValue(const std::string& path, std::string_view key, std::string_view value) {
  const auto setting = lineFor(key, value);
  return statusOf(setting && changeSharedFile(settingsFile(path), {appended, *setting}));
}

RM_STATUS replaceKeyValue(const std::string& path, std::string_view key, std::string_view value) {
  const auto setting = lineFor(key, value);
  return statusOf(setting &&
                  changeSharedFile(settingsFile(path), {withReplacement, Replacement{std::string(key), *setting}}));
}

RM_STATUS settleKeyValue(const std::string& path, std::string_view key, std::string_view fallback, Empty empty,
                         std::string& value) {
  const auto setting = lineFor(key, fallback);
  if (!setting) return statusOf(false);
  SharedFile file = settingsFile(path);
  file.givesUp = atOnce;
  const ChangeResult settled = changeSharedFile(file, {settle, Settling{{std::string(key), *setting}, empty}});
  if (settled) {
    value = heldValue(settled.text, key, empty).value_or(fallback);
    return RM_STATUS_OK;
  }
  // A reader must not wait for a writer, which may be stopped; a later reader writes the default.
  if (settled.end == ChangeResult::End::Busy) {
    value = fallback;
    return RM_STATUS_OK;
  }
  return statusOf(false);
}

}  // namespace hbarm
