// The library's own log, which is off unless its configuration file exists.
#pragma once

#include <cstdint>

#include "base/namespace.h"

namespace hlk {

/// The bits of LogLevel.
enum class LogBit : uint32_t {
  Always = 0,  ///< Whenever the log is open.
  Registration = 0x1,
  Successes = 0x2,
  Errors = 0x4,
  Calls = 0x8,
};

/// The operation and source line that a log line is attributed to. A helper that works for several operations takes
/// one as a parameter with the default `Site()`, and so logs under its caller's name.
struct Site {
  explicit Site(const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE())
      : operation(operation), line(line) {}

  const char* operation;
  int line;
};

/// Made from a LogBit where trace is called, which is how trace learns the place.
struct TracePoint {
  TracePoint(LogBit bit, const char* operation = __builtin_FUNCTION(), int line = __builtin_LINE())
      : bit(bit), site(operation, line) {}
  TracePoint(LogBit bit, Site site) : bit(bit), site(site) {}

  LogBit bit;
  Site site;
};

bool logging(LogBit bit);

/// One line, when its bit is set: time, operation, source line, the message and a newline.
[[gnu::format(printf, 2, 3)]] void trace(TracePoint point, const char* format, ...);

/// Reads the configuration and, when there is one, opens the log.
void OpenLogger();

}  // namespace hlk
