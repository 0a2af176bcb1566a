// One .conf file of a Solaris driver, in memory.
#pragma once

#include <functional>

#include "config/parameters/files/lines.h"
#include "runtime/files/shared_files.h"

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
  /// Also through links, of the file or of its folders.
  bool isSameFileAs(const SolarisFile& other) const;
  /// The file's text. Every file but the tmfc driver's is created when it is missing.
  std::optional<std::string> readText() const;
  RM_STATUS read();

  /// The file's own lines for exactly this parameter, in order.
  std::vector<Line> linesFor(std::string_view parameter);

  /// Puts each added row beside the first line of its parameter, or else at the end.
  RM_STATUS write();

  /// Reads the file and writes it back with what `edit` made of its rows, both under the lock that every change of
  /// the file takes, so that another process's change between the two is not lost. Nothing is written when `edit`
  /// answers other than RM_STATUS_OK, which is then the answer, or leaves `write` false.
  RM_STATUS change(const std::function<RM_STATUS(bool& write)>& edit);

  std::vector<Row> rows;
  std::vector<Row> added;

 private:
  std::optional<Line> parse(Row& row) const;
  void merge(Row& row, std::string& text);
  std::string emitted();
  std::string merged() const;
  SharedFile shared() const;

  std::string path_;
  std::string driverName_;
};

/// The files of a driver. The newer release reads the older one's as a fallback.
struct DriverFiles {
  DriverFiles(uint8_t driverCode, const std::string& driverName, bool olderRelease);

  RM_STATUS readLegacy() { return legacy ? legacy->read() : RM_STATUS_OK; }

  std::vector<SolarisFile::Line> legacyLinesFor(std::string_view parameter) {
    return legacy ? legacy->linesFor(parameter) : std::vector<SolarisFile::Line>();
  }

  /// Reads both files and writes what `edit` made of them, the legacy file first and only when `edit` says that it
  /// changed. Every process takes the live file's lock before the legacy file's.
  RM_STATUS change(const std::function<bool()>& edit);

  bool olderRelease;
  SolarisFile live;
  std::optional<SolarisFile> legacy;  ///< None when it is the live file.
};

}  // namespace hbarm
