// Files of "key:value" lines, 254 characters at most with the newline. A line answers for every key that begins with
// its own, unless its own is empty.
#pragma once

#include <hbarm/status.h>

#include <string>
#include <string_view>

namespace hbarm {

/// Copies what fits of the first matching line's value. RM_STATUS_ERROR_READING_RESOURCE when no line matches,
/// RM_STATUS_ERROR_OPENING_RESOURCE when the file cannot be read; `out` is then empty.
RM_STATUS getKeyValue(const std::string& path, std::string_view key, char* out, size_t size);

// The two writers create a missing file. They refuse a line that is too long or would hold a newline, and report that
// and every other failure as RM_STATUS_ERROR_OPENING_RESOURCE.

/// Appends a line.
RM_STATUS setKeyValue(const std::string& path, std::string_view key, std::string_view value);
/// Replaces every matching line, or appends one when there is none.
RM_STATUS replaceKeyValue(const std::string& path, std::string_view key, std::string_view value);

/// Creates an empty settings file unless there is one.
void createSettingsFile(const std::string& path);

}  // namespace hbarm
