/*
 * Formats printf-style messages and hands the finished text to the board's log file, which this
 * object only points to. Without a file, both calls return before any formatting.
 */
#include "cna/model/board_log.h"

#include "base/text.h"
#include "runtime/tracing/feature_log.h"

namespace hbarm {

void BoardLog::entry(const char* format, ...) const {
  if (file_ == nullptr) return;
  va_list values;
  va_start(values, format);
  file_->entry(vformatText(format, values));
  va_end(values);
}

void BoardLog::comment(const char* format, ...) const {
  if (file_ == nullptr) return;
  va_list values;
  va_start(values, format);
  file_->comment(vformatText(format, values));
  va_end(values);
}

}  // namespace hbarm
