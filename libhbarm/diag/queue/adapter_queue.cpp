/*
 * Queues one port's diagnostic tests and runs them one after another on whichever worker calls in.
 * QueueDiagnostic puts a test both in a slot, through which later calls find it, and in runList_,
 * from which RunNextDiagnostic takes it. lock_ guards the slots, the run list and taken_, but is
 * let go while a test runs, so that its results can be read and it can be paused or cancelled
 * meanwhile. running_ and waiting_ mirror this state for readers without the lock.
 */
#include "diag/queue/adapter_queue.h"

#include <mutex>

#include "base/scope_exit.h"
#include "runtime/pause.h"
#include "runtime/registry/adapter_locks.h"

namespace hbarm {
namespace {

constexpr uint32_t kRefusedLockPause = 500 * kMillisecond;

RM_STATUS progressOf(uint32_t state) {
  const bool busy = state >= RM_DIAG_STATE_QUEUED && state <= RM_DIAG_STATE_PAUSED;
  return busy ? RM_STATUS_ERROR_DIAG_IN_PROGRESS : RM_STATUS_OK;
}

RM_STATUS statusOf(bool accepted) { return accepted ? RM_STATUS_OK : RM_STATUS_ERROR; }

}  // namespace

RM_STATUS CCvnAdapterDiagnostic::QueueDiagnostic(const std::shared_ptr<CCvnDiagBase>& test, uint8_t& slot) {
  if (!available_) return RM_STATUS_ERROR_DIAG_UNAVAILABLE;
  const std::lock_guard guard(lock_);
  test->SetBoardNumber(board_);
  // Tokens count up from 0 for each port under lock_; a test that then finds no slot still uses
  // one up.
  if (test->GetDiagResults().DiagTest == RM_DIAG_TEST_FTR) test->SetFTRToken(nextToken_++);

  // Going round keeps each result readable for as long as possible.
  for (uint32_t tried = 0; tried < kSlotCount; ++tried) {
    // A counter of 33 gives slot 1. After 32 busy slots the search ends where it began, and
    // wrapping at 2^32 keeps the sequence, as 32 divides it.
    const auto candidate = static_cast<uint8_t>(nextSlot_++ % kSlotCount);
    if (slots_[candidate] && !slots_[candidate]->hasEnded()) continue;
    runList_.push_back(test);
    waiting_ = true;
    slots_[candidate] = test;
    slot = candidate;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_DIAG_QUEUE_FULL;
}

bool CCvnAdapterDiagnostic::RunNextDiagnostic() {
  // Other workers pass on, so that a port whose lock is held elsewhere holds up only one of them.
  if (attended_.exchange(true)) return false;
  const ScopeExit leave([this] { attended_ = false; });

  std::unique_lock guard(lock_);
  if (runList_.empty()) return false;
  const std::shared_ptr<CCvnDiagBase> test = runList_.front();

  HeldLock portLock;
  if (test->UseBoardLock() && board_ < MAXHOSTADAPTERS) {
    portLock = LongTaskLock(test->GetAdapterAddress());
    if (!portLock) {
      // On refusal the test stays at the front, so the order holds, and lock_ is dropped for the
      // pause so that a cancel can still withdraw the test.
      guard.unlock();
      cvn_usleep(kRefusedLockPause);
      return true;
    }
  }
  taken_ = test;
  // running_ rises before waiting_ can fall; wakeWorkers reads them in the opposite order, so a
  // port with work does not look idle to it in between.
  running_ = true;
  runList_.pop_front();
  waiting_ = !runList_.empty();
  guard.unlock();

  test->Run();
  portLock.release();

  guard.lock();
  taken_.reset();
  running_ = false;
  return true;
}

template <class Step>
RM_STATUS CCvnAdapterDiagnostic::withTest(uint8_t slot, Step step) {
  const std::lock_guard guard(lock_);
  return slot < kSlotCount && slots_[slot] ? step(*slots_[slot]) : RM_STATUS_ERROR_DIAG_NO_TEST;
}

RM_STATUS CCvnAdapterDiagnostic::PauseDiagnostic(uint8_t slot) {
  // A test past the running state counts as success without being asked to pause.
  return withTest(slot,
                  [](CCvnDiagBase& test) { return statusOf(test.state() > RM_DIAG_STATE_RUNNING || test.Pause()); });
}

RM_STATUS CCvnAdapterDiagnostic::ResumeDiagnostic(uint8_t slot) {
  return withTest(slot,
                  [](CCvnDiagBase& test) { return statusOf(test.state() != RM_DIAG_STATE_PAUSED || test.Resume()); });
}

RM_STATUS CCvnAdapterDiagnostic::CancelDiagnostic(uint8_t slot) {
  return withTest(slot, [this](CCvnDiagBase& test) {
    const uint32_t state = test.state();
    if (state == RM_DIAG_STATE_CANCELED) return RM_STATUS_OK;
    // A test that a worker has taken may still look queued.
    if (state != RM_DIAG_STATE_QUEUED || &test == taken_.get()) return statusOf(test.Cancel());
    withdraw(test);
    return RM_STATUS_OK;
  });
}

void CCvnAdapterDiagnostic::cancelAll() {
  const std::lock_guard guard(lock_);
  while (!runList_.empty()) withdraw(*runList_.front());
  if (taken_ && !taken_->hasEnded()) taken_->Cancel();
}

// Needs lock_ held. The slot keeps the test alive after its run list entry goes, so its results
// can still be read.
void CCvnAdapterDiagnostic::withdraw(CCvnDiagBase& test) {
  test.withdraw();
  std::erase_if(runList_, [&test](const auto& queued) { return queued.get() == &test; });
  waiting_ = !runList_.empty();
}

RM_STATUS CCvnAdapterDiagnostic::GetDiagnosticResults(uint8_t slot, rm_diag_results& results) {
  return withTest(slot, [&](CCvnDiagBase& test) {
    results = test.GetDiagResults();
    // Judged from the copy, so that status and record agree even if the test moves on meanwhile.
    return progressOf(results.DiagState);
  });
}

RM_STATUS CCvnAdapterDiagnostic::GetFTRResults(uint8_t slot, rm_diag_results& results, _RM_DiagResultsFTR& route) {
  return withTest(slot, [&](CCvnDiagBase& test) {
    results = test.GetDiagResults();
    route = test.GetFTRResults();
    return progressOf(results.DiagState);
  });
}

RM_STATUS CCvnAdapterDiagnostic::GetDPortResults(uint8_t slot, _RM_DIAG_RESULTS_DPORT& record) {
  return withTest(slot, [&](CCvnDiagBase& test) {
    record = test.GetDPortResults();
    return progressOf(record.header.DiagState);
  });
}

RM_STATUS CCvnAdapterDiagnostic::GetDiagnosticStatResults(uint8_t slot, PortCounters& counters) {
  return withTest(slot, [&](CCvnDiagBase& test) {
    counters = test.GetDiagStatResults();
    return RM_STATUS_OK;
  });
}

}  // namespace hbarm
