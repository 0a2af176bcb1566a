#include "config/parameters/files/lines.h"

#include <cstdlib>

#include "base/text.h"
#include "config/parameters/parameter_change.h"
#include "runtime/files/shared_files.h"
#include "runtime/files/text_lines.h"

namespace hbarm {

std::optional<Setting> Setting::in(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == line.npos || IsCommentLine(line)) return std::nullopt;
  const std::string_view words = trimBack(line.substr(0, equals));
  return Setting{words.substr(words.find_last_of(kWhiteSpace) + 1), line.substr(0, equals + 1),
                 line.substr(equals + 1)};
}

std::optional<uint32_t> Setting::number() const { return parameterValueOf(trimFront(value)); }

std::string valueText(uint32_t value, bool hexadecimal) {
  return hexadecimal ? formatText("0x%x;\n", value) : formatText("%d;\n", value);
}

char* makeLineTable(std::string_view text, size_t slack, uint32_t spareRows, uint32_t& lineCount, uint32_t& width) {
  constexpr size_t kLongestRow = 1023;
  const std::vector<std::string_view> lines = linesOf(text, kLongestRow);
  size_t longest = 0;
  for (const std::string_view line : lines) longest = std::max(longest, line.size());
  lineCount = static_cast<uint32_t>(lines.size());
  width = static_cast<uint32_t>(longest + slack);

  auto* table = static_cast<char*>(std::calloc(std::max<size_t>(lines.size() + spareRows, 1), width));
  for (size_t i = 0; table != nullptr && i < lines.size(); ++i) lines[i].copy(table + i * width, width);
  return table;
}

std::vector<std::string_view> rowsOf(const char* table, size_t count, uint32_t width) {
  std::vector<std::string_view> rows;
  for (size_t i = 0; i < count; ++i) rows.push_back(textOf({table + i * width, width}));
  return rows;
}

RM_STATUS checkChange(const DriverList& driver, std::string_view text, CheckedChange& change) {
  if (driver.status() != RM_STATUS_OK) return driver.status();
  const ParameterChange asked(text);
  if (!asked.value) return RM_STATUS_ERROR_INVALID_VALUE;
  const HLK_CFG_PARAM* row = driver.find(asked.name);
  if (row == nullptr) return RM_STATUS_ERROR_DP_BAD_PARAM_NAME;
  if (*asked.value < row->low || *asked.value > row->high) return RM_STATUS_ERROR_DP_OUT_OF_RANGE;
  change = {std::string(textOf(row->name)), *asked.value, row->defaultValue};
  return RM_STATUS_OK;
}

RM_STATUS changeOptionFile(const SharedFile& file, const FileChange& change, std::string* held) {
  const ChangeResult result = changeSharedFile(file, change);
  if (held != nullptr) *held = result.text;
  switch (result.end) {
    case ChangeResult::End::Done:
    case ChangeResult::End::NotDurable: return RM_STATUS_OK;
    case ChangeResult::End::NotRead:
    case ChangeResult::End::Busy: return RM_STATUS_ERROR_DP_CONF_FILE_OPEN;
    case ChangeResult::End::Failed: return result.status;
    case ChangeResult::End::NotWritten: return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
  }
  return RM_STATUS_ERROR_DP_CONF_FILE_WRITE;
}

}  // namespace hbarm
