#pragma once

#include <array>
#include <deque>
#include <memory>

#include "diag/queue/test.h"
#include "runtime/threads/thread_lock.h"

namespace hbarm {

/// The tests of one port, which run one at a time and in order. A test that has ended keeps its slot, and so its
/// results, until the slot is needed again. A slot that does not exist or is empty gives RM_STATUS_ERROR_DIAG_NO_TEST.
class CCvnAdapterDiagnostic {
 public:
  CCvnAdapterDiagnostic(uint32_t board, const HBA_NAME& wwpn, bool available)
      : board_(board), wwpn_(wwpn), available_(available) {}

  const HBA_NAME& GetAdapterAddress() const { return wwpn_; }
  uint32_t GetBoardNumber() const { return board_; }
  bool IsDiagnosticAvailable() const { return available_; }
  static constexpr uint32_t kDiagVersion = 4;
  static uint32_t DiagVersion() { return kDiagVersion; }

  // These two never wait, whereas the rest do for as long as the next test waits for the port's long-task lock.
  bool IsRunningDiagnostic() const { return running_; }
  bool DiagnosticWaiting() const { return waiting_; }

  RM_STATUS QueueDiagnostic(const std::shared_ptr<CCvnDiagBase>& test, uint8_t& slot);

  /// Runs the next test, if there is one and no other worker is here. True when it is worth asking again.
  bool RunNextDiagnostic();

  // RM_STATUS_ERROR when the test refuses.
  RM_STATUS PauseDiagnostic(uint8_t slot);
  RM_STATUS ResumeDiagnostic(uint8_t slot);
  RM_STATUS CancelDiagnostic(uint8_t slot);
  /// Cancels what is queued, and what runs if that can be.
  void cancelAll();

  // RM_STATUS_ERROR_DIAG_IN_PROGRESS, with the records copied, until the test has ended or is being cancelled.
  RM_STATUS GetDiagnosticResults(uint8_t slot, rm_diag_results& results);
  RM_STATUS GetFTRResults(uint8_t slot, rm_diag_results& results, _RM_DiagResultsFTR& route);
  RM_STATUS GetDPortResults(uint8_t slot, _RM_DIAG_RESULTS_DPORT& record);

  RM_STATUS GetDiagnosticStatResults(uint8_t slot, PortCounters& counters);

 private:
  static constexpr uint32_t kSlotCount = 32;

  template <class Step>
  RM_STATUS withTest(uint8_t slot, Step step);
  void withdraw(CCvnDiagBase& test);

  const uint32_t board_;
  const HBA_NAME wwpn_;
  const bool available_;

  std::atomic<bool> attended_ = false;  ///< A worker is in RunNextDiagnostic.
  std::atomic<bool> running_ = false;
  std::atomic<bool> waiting_ = false;

  CCvnThreadLock lock_;
  uint32_t nextSlot_ = 0;
  uint32_t nextToken_ = 0;
  std::array<std::shared_ptr<CCvnDiagBase>, kSlotCount> slots_;
  std::deque<std::shared_ptr<CCvnDiagBase>> runList_;
  std::shared_ptr<CCvnDiagBase> taken_;  ///< Its slot may be reused before its worker is done with it.
};

}  // namespace hbarm
