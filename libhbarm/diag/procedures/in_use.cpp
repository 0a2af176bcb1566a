#include "diag/procedures/in_use.h"

#include <array>
#include <mutex>

#include "runtime/log.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/threads/live_results.h"

namespace hbarm {
namespace {

std::once_flag DiagInitFlag;
std::array<std::atomic<uint32_t>, MAXHOSTADAPTERS> inUse;

uint32_t bitOf(RM_DIAG_TEST kind) { return 1u << kind % 32; }

}  // namespace

void Diag_Init() { std::call_once(DiagInitFlag, GetNumberOfHbaAdapters); }

void SetInUse(uint32_t board, RM_DIAG_TEST kind) {
  if (board < inUse.size()) inUse[board] |= bitOf(kind);
}

void ClearInUse(uint32_t board, RM_DIAG_TEST kind) {
  if (board < inUse.size()) inUse[board] &= ~bitOf(kind);
}

bool IsSameTestRunning(uint32_t board, RM_DIAG_TEST kind) {
  return board < inUse.size() && (inUse[board] & bitOf(kind)) != 0;
}

ProcedureRun::ProcedureRun(const char* procedure, uint32_t board, RM_DIAG_TEST kind, rm_diag_results& results)
    : procedure_(procedure), board_(board), kind_(kind), started_(!IsSameTestRunning(board, kind)) {
  Diag_Init();
  live(results.DiagStatus) = started_ ? RM_DIAG_STATUS_PASSED : RM_DIAG_STATUS_FAILED;
  if (!started_) return;
  SetInUse(board, kind);
  for (uint32_t* counter : {&results.ComplCycles, &results.CycleErrors, &results.XmitErrors, &results.RecvErrors}) {
    live(*counter) = 0;
  }
  enterState(results, RM_DIAG_STATE_RUNNING);
}

ProcedureRun::~ProcedureRun() {
  if (!started_) return;
  ClearInUse(board_, kind_);
  traceLine(LogBit::Commands, "[%s] Exit \n", procedure_);
}

}  // namespace hbarm
