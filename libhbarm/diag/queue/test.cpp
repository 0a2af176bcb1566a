#include "diag/queue/test.h"

#include <exception>

#include "runtime/steady_clock.h"

namespace hbarm {
namespace {

class CCvnElapsedTime {
 public:
  /// In milliseconds.
  uint32_t GetElapsedTime() const {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(steadyNow() - start_).count());
  }

 private:
  SteadyTime start_ = steadyNow();
};

}  // namespace

CCvnDiagBase::CCvnDiagBase(const HBA_NAME& wwpn, RM_DIAG_TEST test, const CyclePlan& plan)
    : wwpn_(wwpn),
      plan_(plan),
      results_{.DiagTest = test, .DiagState = RM_DIAG_STATE_QUEUED, .NumCycles = plan.cycles} {}

void CCvnDiagBase::Run() {
  const CCvnElapsedTime stopwatch;
  try {
    runProcedure();
  } catch (const std::exception&) {
    live(results_.DiagStatus) = RM_DIAG_STATUS_FAILED;
  }
  live(results_.TimeToExecute) = stopwatch.GetElapsedTime();
  changeState(results_, [](uint32_t state) {
    return state == RM_DIAG_STATE_CANCELING ? RM_DIAG_STATE_CANCELED : RM_DIAG_STATE_FINISHED;
  });
}

void CCvnDiagBase::noteUnrun(RM_STATUS status) {
  if (status != RM_STATUS_OK && results_.DiagStatus == RM_DIAG_STATUS_PASSED && !cancelRequested(results_)) {
    live(results_.DiagStatus) = RM_DIAG_STATUS_FAILED;
  }
}

bool CCvnDiagBase::Cancel() {
  changeState(results_, [](uint32_t state) {
    return state >= RM_DIAG_STATE_CANCELED ? RM_DIAG_STATE_CANCELED : RM_DIAG_STATE_CANCELING;
  });
  return true;
}

}  // namespace hbarm
