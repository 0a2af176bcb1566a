#pragma once

#include "runtime/log.h"

namespace hbarm {

/// The entry line: the calling function's name and a colon. For any other text use traceLine with LogBit::Entry.
inline void traceEntry(const char* entryPoint = __builtin_FUNCTION()) { traceLine(LogBit::Entry, "%s:", entryPoint); }

}  // namespace hbarm
