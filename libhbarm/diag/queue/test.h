// What every queued test has: its place in a port's queue, its results, and the frame of its run.
#pragma once

#include <hbarm/diagnostics.h>

#include "diag/procedures/cycles.h"
#include "diag/procedures/statistics.h"
#include "runtime/threads/live_results.h"

namespace hbarm {

/// A handle is the last three bytes of the port's name above the number of a slot in its queue.
constexpr uint32_t SlotToDiagHandle(const HBA_NAME& wwpn, uint8_t slot) {
  return uint32_t{wwpn.wwn[5]} << 24 | uint32_t{wwpn.wwn[6]} << 16 | uint32_t{wwpn.wwn[7]} << 8 | slot;
}
constexpr uint8_t DiagHandleToSlot(uint32_t handle) { return static_cast<uint8_t>(handle); }
constexpr bool ValidateDiagHandle(const HBA_NAME& wwpn, uint32_t handle) {
  return handle == SlotToDiagHandle(wwpn, DiagHandleToSlot(handle));
}

/// Run is called once, on a worker. Any other thread may meanwhile read the results and ask for a cancel.
class CCvnDiagBase {
 public:
  CCvnDiagBase(const CCvnDiagBase&) = delete;
  CCvnDiagBase& operator=(const CCvnDiagBase&) = delete;
  virtual ~CCvnDiagBase() = default;

  /// Times the procedure and leaves the test finished, or cancelled if that was asked for.
  virtual void Run();

  // Each tells whether the request was accepted. No kind of test can pause.
  virtual bool Pause() { return false; }
  virtual bool Resume() { return false; }
  /// For a test that a worker has taken.
  virtual bool Cancel();
  /// For one that none has, and none will.
  virtual void withdraw() { live(results_.DiagState) = RM_DIAG_STATE_CANCELED; }

  /// Whether the worker is to hold the port's long-task lock.
  virtual bool UseBoardLock() const { return true; }

  void SetBoardNumber(uint32_t board) { board_ = board; }
  void SetFTRToken(uint32_t token) { token_ = token; }
  const HBA_NAME& GetAdapterAddress() const { return wwpn_; }
  uint32_t GetBoardNum() const { return board_; }

  uint32_t state() { return live(results_.DiagState); }
  bool hasEnded() { return state() >= RM_DIAG_STATE_CANCELED; }
  rm_diag_results GetDiagResults() { return snapshotOf(results_); }

  // Zero for the other kinds of test. A route and statistics are zero, too, until the test has ended.
  virtual _RM_DIAG_RESULTS_DPORT GetDPortResults() { return {}; }
  virtual _RM_DiagResultsFTR GetFTRResults() { return {}; }
  virtual PortCounters GetDiagStatResults() { return {}; }

 protected:
  CCvnDiagBase(const HBA_NAME& wwpn, RM_DIAG_TEST test, const CyclePlan& plan = {});

  virtual void runProcedure() = 0;

  /// A call that fails before it reaches the adapter leaves the record alone, which must not read as passed.
  void noteUnrun(RM_STATUS status);

  HBA_NAME wwpn_;
  uint32_t board_ = RM_NO_BOARD;
  CyclePlan plan_;
  uint32_t token_ = 0;
  rm_diag_results results_;
};

}  // namespace hbarm
