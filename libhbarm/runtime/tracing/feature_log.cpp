#include "runtime/tracing/feature_log.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <tuple>

#include "base/text.h"
#include "base/unwaiting_open.h"
#include "runtime/files/lock_files.h"
#include "runtime/files/text_lines.h"
#include "runtime/files/whole_files.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr std::string_view kHeaderRule = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n";
constexpr std::string_view kCommentRule = "*****************************************************\n";

/// Only a regular file of our own is made private: a device or a pipe keeps the mode its owner gave it, and every user
/// of the host shares /dev/null. Each write goes to the end: another agent's load empties the file, and this one's
/// lines then follow that agent's, instead of landing at their old offset behind a run of zero bytes.
Descriptor openLog(const std::string& path) {
  Descriptor file = openWithoutWaiting(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, kOwnerOnly);
  struct stat found {};
  if (file && fstat(file.get(), &found) == 0 && S_ISREG(found.st_mode) && found.st_uid == geteuid()) {
    fchmod(file.get(), kOwnerOnly);
  }
  return file;
}

}  // namespace

HBAFeatureLogFile::HBAFeatureLogFile(const std::string& path) : file_(openLog(path)) {}

void HBAFeatureLogFile::writeHeader(std::string_view title) {
  write({kHeaderRule, " ", title, " \n Run date: ", todayDate(), "\n", kHeaderRule});
}

void HBAFeatureLogFile::entry(std::string_view text) { write({text, "\n"}); }

void HBAFeatureLogFile::comment(std::string_view text) { write({kCommentRule, "*", text, kCommentRule}); }

std::string HBAFeatureLogFile::todayDate() {
  const std::time_t now = std::time(nullptr);
  char text[26];
  return std::string(textOrEmpty(ctime_r(&now, text)));
}

void HBAFeatureLogFile::write(std::initializer_list<std::string_view> pieces) {
  if (!file_) return;
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  const std::lock_guard guard(lock_);
  // What a full pipe cannot take is dropped.
  std::ignore = writeAll(file_.get(), text);
}

bool debugLogsWanted() {
  constexpr size_t kExaminedLength = 126;
  const std::string ini = readWholeFile(kDefaultIniPath).value_or("");
  const auto lines = linesOf(ini);
  return std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
    return contains(line.substr(0, kExaminedLength), "LOG_MODE=0x00008000");
  });
}

std::unique_ptr<HBAFeatureLogFile> openDebugLog(const std::string& path, std::string_view title) {
  auto log = std::make_unique<HBAFeatureLogFile>(path);
  if (!log->isLogValid()) return nullptr;
  log->writeHeader(title);
  return log;
}

std::unique_ptr<HBAFeatureLogFile> openFeatureLog() {
  if (!debugLogsWanted()) return nullptr;
  return openDebugLog(std::string(kInstallDir) + "featuremgmt.log", "HBA Feature Management");
}

}  // namespace hbarm
