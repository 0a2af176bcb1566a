#pragma once

#include <cstdint>
#include <utility>

#include "runtime/identity/families.h"
#include "runtime/log.h"

namespace hbarm {

enum class DumpType : uint32_t { User = 0, Driver = 1, Temperature = 2 };

/// Of the dump that this thread is writing.
inline constinit thread_local DumpType gDumpType = DumpType::User;

/// Sets gDumpType for one dump.
class DumpTypeScope {
 public:
  explicit DumpTypeScope(DumpType type) : before_(std::exchange(gDumpType, type)) {}
  DumpTypeScope(const DumpTypeScope&) = delete;
  DumpTypeScope& operator=(const DumpTypeScope&) = delete;
  ~DumpTypeScope() { gDumpType = before_; }

 private:
  DumpType before_;
};

inline void traceDumpEntry(const char* function = __builtin_FUNCTION()) {
  traceText(LogBit::Dumps, "\nEPT: %s", function);
}

/// The families whose firmware takes dumps itself and stores them in its flash.
inline bool storesDumps(uint32_t family) { return isBrevikBoard(family) || isFennixBoard(family); }

}  // namespace hbarm
