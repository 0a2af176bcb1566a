// One .conf file of a Solaris driver, in memory.
#pragma once

#include "config/parameters/files/lines.h"

namespace hbarm {

inline constexpr std::string_view kLegacySuffix = "_legacy";

class SolarisFile {
 public:
  struct Row {
    std::string text;
    uint8_t state = RM_CONF_ROW_TO_WRITE;
  };

  /// A row that sets a parameter. It is valid until the row is changed.
  struct Line {
    bool isGlobal() const { return instanceKey.empty(); }
    void drop() const { row->state = RM_CONF_ROW_DROPPED; }
    void setValue(uint32_t value, bool hexadecimal) const {
      row->text = std::string(setting.front) + valueText(value, hexadecimal);
    }

    Row* row;
    Setting setting;
    std::string_view instanceKey;  ///< "tmfc1" in "tmfc1-lun-queue-depth=8;".
    std::string_view parameter;
  };

  /// `name` is the driver's, with kLegacySuffix for the file of the older release.
  SolarisFile(uint8_t driverCode, std::string_view name);

  const std::string& path() const { return path_; }
  /// The file's text. Every file but the tmfc driver's is created when it is missing.
  std::optional<std::string> readText() const;
  RM_STATUS read();

  /// The file's own lines for exactly this parameter, in order.
  std::vector<Line> linesFor(std::string_view parameter);

  /// Puts each added row beside the first line of its parameter, or else at the end.
  RM_STATUS write();

  std::vector<Row> rows;
  std::vector<Row> added;

 private:
  std::optional<Line> parse(Row& row) const;
  void merge(Row& row, std::string& text);

  std::string path_;
  std::string driverName_;
};

}  // namespace hbarm
