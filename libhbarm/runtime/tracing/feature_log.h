#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/file.h"
#include "runtime/threads/thread_lock.h"

namespace hbarm {

/// The debug log of the feature model or of the converged model. Each write reaches the file whole.
class HBAFeatureLogFile {
 public:
  /// Truncates the file and makes it private to its owner; each write goes to the end of the file as it is then. A
  /// device or a pipe at the path keeps its mode, and a pipe that nobody reads counts as a file that cannot be opened:
  /// then writes go nowhere.
  explicit HBAFeatureLogFile(const std::string& path);

  bool isLogValid() const { return static_cast<bool>(file_); }

  void writeHeader(std::string_view title);
  /// The text and a newline.
  void entry(std::string_view text);
  /// The text in a frame of stars.
  void comment(std::string_view text);
  void writerTerminator() {}

  /// The local time as ctime gives it, with its newline.
  static std::string todayDate();

 private:
  void write(std::initializer_list<std::string_view> pieces);

  CCvnThreadLock lock_;
  Descriptor file_;
};

/// These logs are opened before the INI file is parsed, so this looks for one exact text in the default file.
bool debugLogsWanted();

/// A log with its header written; null when the file cannot be opened.
std::unique_ptr<HBAFeatureLogFile> openDebugLog(const std::string& path, std::string_view title);

/// "featuremgmt.log"; null unless the INI file at its default place asks for it.
std::unique_ptr<HBAFeatureLogFile> openFeatureLog();

}  // namespace hbarm
