#include "diag/procedures/cycles.h"

#include "base/text.h"
#include "runtime/log.h"

namespace hbarm {

void CycleCounter::advance() {
  constexpr uint32_t kCyclesPerLap = 100'000;
  if (++current_ != kCyclesPerLap || !plan_.infinite) return;

  char testType[32] = "";
  if (testType_) formatInto(testType, " TestType=%d.", *testType_);
  traceLine(LogBit::Commands, "[%s] Cycle count=(%d)x%d.%s CycleErrors=%d. RecvErrors=%d. XmitErrors=%d\n", procedure_,
            ++laps_, current_, testType, results_.CycleErrors, results_.RecvErrors, results_.XmitErrors);
  current_ = 0;
}

}  // namespace hbarm
