#include "config/wwn/log_file.h"

namespace hbarm {

void LogFile::writeHeader() {
  const std::string rule(51, '~');
  entry(rule + "\n World Wide Name Management\n Run date: " + todayDate() + "\n" + rule);
}

std::unique_ptr<LogFile> openWwnLog(const std::string& path) {
  if (!debugLogsWanted()) return nullptr;
  auto log = std::make_unique<LogFile>(path);
  if (!log->isLogValid()) return nullptr;
  log->writeHeader();
  return log;
}

}  // namespace hbarm
