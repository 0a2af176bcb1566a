#pragma once

#include "runtime/tracing/feature_log.h"

namespace hbarm {

/// The log of WWN management. Each write reaches the file whole.
class LogFile {
 public:
  /// Truncates the file.
  explicit LogFile(const std::string& path) : file_(path) {}

  bool isLogValid() const { return file_.isLogValid(); }
  void writeHeader();
  /// The text and a newline.
  void entry(std::string_view text) { file_.entry(text); }
  /// The text on a line of its own between two lines of stars.
  void comment(std::string_view text) { file_.comment(std::string(text) + "\n"); }
  void writerTerminator() {}

  /// The local time as ctime gives it, with its newline.
  static std::string todayDate() { return HBAFeatureLogFile::todayDate(); }

 private:
  HBAFeatureLogFile file_;
};

/// A log with its header written; null unless the INI file asks for one and the file can be opened.
std::unique_ptr<LogFile> openWwnLog(const std::string& path);

}  // namespace hbarm
