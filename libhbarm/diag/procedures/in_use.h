// Which kinds of procedure run on each board. Converged functions are never marked.
#pragma once

#include <hbarm/diag_results.h>

namespace hbarm {

/// Once in a process, has the HBA API count its adapters.
void Diag_Init();

void SetInUse(uint32_t board, RM_DIAG_TEST kind);
void ClearInUse(uint32_t board, RM_DIAG_TEST kind);
bool IsSameTestRunning(uint32_t board, RM_DIAG_TEST kind);

/// What a procedure answers when it has nothing more particular to say.
inline RM_STATUS verdictOf(const rm_diag_results& results) {
  return results.DiagStatus == RM_DIAG_STATUS_PASSED ? RM_STATUS_OK : RM_STATUS_ERROR;
}

/// The start and the end of a procedure. It marks the board and the record as running; or, when the kind is in use, it
/// fails the test and tests false.
class ProcedureRun {
 public:
  ProcedureRun(const char* procedure, uint32_t board, RM_DIAG_TEST kind, rm_diag_results& results);
  ProcedureRun(const ProcedureRun&) = delete;
  ProcedureRun& operator=(const ProcedureRun&) = delete;
  ~ProcedureRun();

  explicit operator bool() const { return started_; }

 private:
  const char* procedure_;
  uint32_t board_;
  RM_DIAG_TEST kind_;
  bool started_;
};

}  // namespace hbarm
