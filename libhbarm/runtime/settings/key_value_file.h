// Files of "key:value" lines, 254 characters at most with the newline. A line answers for every key that begins with
// its own, unless its own is empty.
#pragma once

#include <hbarm/status.h>

#include <string>
#include <string_view>

#include "runtime/files/shared_files.h"

namespace hbarm {

/// A settings file as changeSharedFile takes it: made with kSettingsMode when missing, and its lock with that mode too.
SharedFile settingsFile(const std::string& path);

/// Copies what fits of the first matching line's value. RM_STATUS_ERROR_READING_RESOURCE when no line matches,
/// RM_STATUS_ERROR_OPENING_RESOURCE when the file cannot be read; `out` is then empty.
RM_STATUS getKeyValue(const std::string& path, std::string_view key, char* out, size_t size);

// The writers create a missing file and change it as changeSharedFile does, so that neither a reader nor another writer
// meets half a change, and no writer loses another's. They refuse a line that is too long or would hold a newline, and
// report that and every other failure as RM_STATUS_ERROR_OPENING_RESOURCE.

/// Appends a line.
RM_STATUS setKeyValue(const std::string& path, std::string_view key, std::string_view value);
/// Replaces every matching line, or appends one when there is none.
RM_STATUS replaceKeyValue(const std::string& path, std::string_view key, std::string_view value);

enum class Empty { IsAValue, IsNone };

/// Stores `fallback` as replaceKeyValue does, unless a line already answers for the key (with Empty::IsNone, one with
/// an empty value does not count). It looks under the writers' lock, so that a default never overwrites what another
/// process has just set. `value` gets what the file holds for the key afterwards. It never waits: while another holds
/// the lock, `value` is `fallback` and nothing is written.
RM_STATUS settleKeyValue(const std::string& path, std::string_view key, std::string_view fallback, Empty empty,
                         std::string& value);

/// getKeyValue of a settings file that a reader may find missing: it holds no setting then, and none is made, since
/// the reader may go on to store a default and only tries the lock for it.
RM_STATUS findKeyValue(const std::string& path, std::string_view key, char* out, size_t size);

/// Creates an empty settings file unless there is one.
void createSettingsFile(const std::string& path);

}  // namespace hbarm
