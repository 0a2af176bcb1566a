// What the option files of Linux and Solaris have in common: setting lines, line tables, checked changes and the
// changes of the files themselves.
#pragma once

#include <hbarm/option_files.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/parameters/driver_rows.h"
#include "runtime/files/shared_files.h"

namespace hbarm {

/// A line, or a token of one, that gives a key a value.
struct Setting {
  /// None for a comment, and for a text without '='.
  static std::optional<Setting> in(std::string_view line);

  /// None when the value is no number.
  std::optional<uint32_t> number() const;

  std::string_view key;    ///< The whole word before the '='.
  std::string_view front;  ///< Everything up to and including the '='.
  std::string_view value;  ///< Everything behind it.
};

/// A value with the end of its line: "16;\n" or "0x10;\n".
std::string valueText(uint32_t value, bool hexadecimal);

/// A line table of a text, from malloc, with rows `slack` bytes wider than the longest line. Null without memory.
char* makeLineTable(std::string_view text, size_t slack, uint32_t spareRows, uint32_t& lineCount, uint32_t& width);
std::vector<std::string_view> rowsOf(const char* table, size_t count, uint32_t width);

/// A change that names one of the port's parameters and lies within its range.
struct CheckedChange {
  std::string name;  ///< As the driver spells it.
  uint32_t value = 0;
  uint32_t defaultValue = 0;
};

RM_STATUS checkChange(const DriverList& driver, std::string_view text, CheckedChange& change);

/// Changes an option file as a shared file. RM_STATUS_ERROR_DP_CONF_FILE_OPEN when it cannot be read, the change's own
/// status when it fails, RM_STATUS_ERROR_DP_CONF_FILE_WRITE when it cannot be written; the file is then as it was.
/// `held`, when given, gets what the file holds after a change that holds.
RM_STATUS changeOptionFile(const SharedFile& file, const FileChange& change, std::string* held = nullptr);

/// Changes "/etc/tmfc.conf", which must be a link, as an option file: the change goes to the file that the link leads
/// to, so that it stays a link, and the text it replaces is kept first beside that file with ".old".
/// RM_STATUS_ERROR_DP_CONF_FILE_WRITE when it is no link.
RM_STATUS changeDriverConfFile(const FileChange& change, std::string* held = nullptr);

}  // namespace hbarm
