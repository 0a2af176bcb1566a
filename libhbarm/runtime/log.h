// The process log. A line begins with its newline and stays open, so that a caller can add to it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/options.h"

namespace hbarm {

/// The bits of LOG_MODE.
enum class LogBit : uint32_t {
  Entry = 0x1,
  Errors = 0x2,
  CtRecords = 0x8,
  CtPayloadHeads = 0x20,
  CtPayloads = 0x40,
  CtCalls = 0x100,
  Kettor = 0x400,
  Qos = 0x800,
  Locks = 0x1000,
  Dumps = 0x2000,
  Security = 0x4000,
  Commands = 0x8000,  ///< Firmware download, flash objects, mailbox and SLI_CONFIG commands, diagnostics.
  LockResults = 0x10000,
  Zari = 0x80000,
  KeyManager = 0x100000,
  Timing = 0x200000,
  BaseT = 0x400000,
  Version = 0x1000000,
};

/// Either bit.
constexpr LogBit operator|(LogBit a, LogBit b) { return LogBit{static_cast<uint32_t>(a) | static_cast<uint32_t>(b)}; }

inline bool logging(LogBit bit) { return (Options.LOG_MODE & static_cast<uint32_t>(bit)) != 0; }

/// Null until the log is opened; every writer drops what is given to a null stream.
extern std::FILE* LogFp;

/// A new line of the process log with time, process and thread in front, when the bit is set.
[[gnu::format(printf, 2, 3)]] void trace(LogBit bit, const char* format, ...);
/// A new line of the process log without a stamp, when the bit is set.
[[gnu::format(printf, 2, 3)]] void traceLine(LogBit bit, const char* format, ...);
/// Exactly this text in the process log, when the bit is set.
[[gnu::format(printf, 2, 3)]] void traceText(LogBit bit, const char* format, ...);

[[gnu::format(printf, 2, 3)]] void rm_fprintf(std::FILE* stream, const char* format, ...);
/// The console, for what goes wrong before there is a log. Returns the number of characters written.
[[gnu::format(printf, 1, 2)]] int rm_printf(const char* format, ...);
/// A new line with `text`, which is never read as a format.
void LogMessage(std::FILE* stream, const char* text);
/// A new line with time, process and thread in front.
[[gnu::format(printf, 2, 3)]] void LogMessage2(std::FILE* stream, const char* format, ...);

}  // namespace hbarm
