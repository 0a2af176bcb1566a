#include "transport/log.h"

#include <fcntl.h>
#include <hlk/time_stamp.h>
#include <hlk/version.h>

#include <array>
#include <cstdarg>

#include "base/file.h"
#include "base/text.h"
#include "base/unwaiting_open.h"
#include "transport/signature.h"

namespace hlk {
namespace {

constexpr const char* kConfigurationPath = "/scratch/libhlk.conf";
constexpr const char* kLogPath = "/scratch/log/libhlk.log";
constexpr size_t kLongestWord = 31;

uint32_t LogLevel;
std::FILE* fLogger;
Descriptor configuration;

// Runs when the library is unloaded, after everything that links it has stopped its threads.
[[gnu::destructor]] void closeLog() {
  if (fLogger != nullptr) std::fclose(std::exchange(fLogger, nullptr));
}

/// Takes the next word off `text`; the rest of an overlong one counts as the word after it.
std::string_view nextWord(std::string_view& text) {
  text = trimFront(text);
  const std::string_view word = text.substr(0, std::min(text.find_first_of(kWhiteSpace), kLongestWord));
  text.remove_prefix(word.size());
  return word;
}

}  // namespace

bool logging(LogBit bit) {
  return fLogger != nullptr && (bit == LogBit::Always || (LogLevel & static_cast<uint32_t>(bit)) != 0);
}

void trace(TracePoint point, const char* format, ...) {
  if (!logging(point.bit)) return;

  std::array<char, 1024> message;
  va_list values;
  va_start(values, format);
  std::vsnprintf(message.data(), message.size(), format, values);
  va_end(values);

  timeval now{};
  gettimeofday(&now, nullptr);
  std::array<char, 24> stamp;
  tmfc_GetTimeOfDay(&now, stamp.data(), stamp.size());

  std::fprintf(fLogger, "%s  %24s:%5d %s\n", stamp.data(), point.site.operation, point.site.line, message.data());
  std::fflush(fLogger);
}

void OpenLogger() {
  LogLevel = 0;
  if (!configuration) configuration = openWithoutWaiting(kConfigurationPath, O_RDONLY);
  if (!configuration) return;

  // Read from the file itself each time, so that a changed mask takes effect at the next discovery.
  std::array<char, 4096> contents{};
  const ssize_t size = pread(configuration.get(), contents.data(), contents.size(), 0);
  std::string_view text(contents.data(), static_cast<size_t>(std::max<ssize_t>(size, 0)));
  const std::string_view label = nextWord(text);
  LogLevel = leadingNumber<uint32_t>(nextWord(text), 16).value_or(0);

  if (fLogger == nullptr) fLogger = openStreamWithoutWaiting(kLogPath, O_RDWR | O_CREAT | O_APPEND, "a+").release();

  std::array<char, HLK_LIB_VERSION_SIZE> version;
  HLK_GetLibVer(version.data());
  const MgmtSignature& signature = tmfc_mgmt_signature;
  trace(LogBit::Always, "**Start log conf[%.*s x%x]", static_cast<int>(label.size()), label.data(), LogLevel);
  trace(LogBit::Always, "Lib[%s] Vendor[%s:%s] Version[%d.%d.%d-%d] Callbacks[%d]", version.data(), signature.vendor,
        signature.name, signature.version >> 24, signature.version >> 16 & 0xFF, signature.version >> 8 & 0xFF,
        signature.version & 0xFF, signature.callbackCount);
}

}  // namespace hlk
