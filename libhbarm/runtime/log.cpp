#include "runtime/log.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdarg>
#include <ctime>
#include <utility>

#include "base/scope_exit.h"

namespace hbarm {

std::FILE* LogFp;

namespace {

enum class Lead { Nothing, Newline, Stamp };

// The lowest priority runs last at unload: behind the destructors that stop the workers, which log.
[[gnu::destructor(101)]] void closeLog() {
  if (LogFp != nullptr) std::fclose(std::exchange(LogFp, nullptr));
}

void writeStamp(std::FILE* stream) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    std::fputs("(                   ) ", stream);
    return;
  }
  std::fprintf(stream, "(%02d-%02d-%04d %02d:%02d:%02d) pid=%d, th=%d, ", local.tm_mon + 1, local.tm_mday,
               local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, getpid(),
               static_cast<int32_t>(pthread_self()));
}

[[gnu::format(printf, 3, 0)]] void write(std::FILE* stream, Lead lead, const char* format, va_list values) {
  if (stream == nullptr) return;
  flockfile(stream);
  const ScopeExit unlock([stream] { funlockfile(stream); });
  if (lead != Lead::Nothing) std::fputc('\n', stream);
  if (lead == Lead::Stamp) writeStamp(stream);
  std::vfprintf(stream, format, values);
  // A line must survive a crash of the agent.
  std::fflush(stream);
}

}  // namespace

void trace(LogBit bit, const char* format, ...) {
  if (!logging(bit)) return;
  va_list values;
  va_start(values, format);
  write(LogFp, Lead::Stamp, format, values);
  va_end(values);
}

void traceLine(LogBit bit, const char* format, ...) {
  if (!logging(bit)) return;
  va_list values;
  va_start(values, format);
  write(LogFp, Lead::Newline, format, values);
  va_end(values);
}

void traceText(LogBit bit, const char* format, ...) {
  if (!logging(bit)) return;
  va_list values;
  va_start(values, format);
  write(LogFp, Lead::Nothing, format, values);
  va_end(values);
}

void rm_fprintf(std::FILE* stream, const char* format, ...) {
  va_list values;
  va_start(values, format);
  write(stream, Lead::Nothing, format, values);
  va_end(values);
}

int rm_printf(const char* format, ...) {
  va_list values;
  va_start(values, format);
  const int written = std::vprintf(format, values);
  va_end(values);
  return written;
}

void LogMessage(std::FILE* stream, const char* text) { rm_fprintf(stream, "\n%s", text); }

void LogMessage2(std::FILE* stream, const char* format, ...) {
  va_list values;
  va_start(values, format);
  write(stream, Lead::Stamp, format, values);
  va_end(values);
}

}  // namespace hbarm
