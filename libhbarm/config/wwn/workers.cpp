// The two workers' loops, and the writing of queued changes.
#include <chrono>

#include "adapter/port_names.h"
#include "config/wwn/manager.h"
#include "runtime/pause.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/steady_clock.h"

namespace hbarm {

void* CCvnWWNMgmt::InitializeThreadProc(void* manager) {
  static_cast<CCvnWWNMgmt*>(manager)->InitializeProc();
  return nullptr;
}

void* CCvnWWNMgmt::DiscoveryThreadProc(void* manager) {
  static_cast<CCvnWWNMgmt*>(manager)->DiscoveryProc();
  return nullptr;
}

/// False when the worker is to end; a request to end always comes with a signal.
bool CCvnWWNMgmt::awaitSignal(CCvnThread& worker) const {
  worker.WaitForSignal(CCvnThread::kForever);
  return !ThreadsTerminated();
}

void CCvnWWNMgmt::InitializeProc() {
  while (awaitSignal(m_initThread)) {
    try {
      setUpRemainingBoards();
    } catch (const std::exception&) {
      // Changes wait for a whole pass, so it is tried again when memory may be free.
      m_initThread.Signal();
      cvn_usleep(kSecond);
    }
  }
}

void CCvnWWNMgmt::DiscoveryProc() {
  while (awaitSignal(m_discoveryThread)) {
    makeQueuedChanges();
    discoverIfAsked();
  }
}

void CCvnWWNMgmt::makeQueuedChanges() {
  for (uint32_t board = 0; board < m_numBoards && GetPendingChangeCount() > 0 && !ThreadsTerminated(); ++board) {
    CCvnWWN* const record = GetWWNObject(board);
    std::unique_lock lock(handOverLock_);
    if (record == nullptr || !record->IsCallBackPending()) continue;
    const Change change{{record->GetWWPNCallBack(), record->GetWWNNCallBack()}, record->GetChangeTypeCallBack()};
    lock.unlock();

    const Outcome outcome = makeChange(*record, board, change);

    lock.lock();
    record->SetRmStatusCallBack(outcome.status);
    record->SetWWNStatusCallBack(outcome.detail);
    record->SetCallBackPending(false);
    record->SetCallBackDone(true);
    DecrementPendingChangeCount();
  }
}

GiveUp CCvnWWNMgmt::whileWorkerMayWait() const {
  // Far longer than a writer holds the lock for, yet short enough that the caller learns of a stopped one.
  constexpr auto kLongestWait = std::chrono::seconds(10);
  const SteadyTime deadline = steadyNow() + kLongestWait;
  return [this, deadline] { return ThreadsTerminated() || reached(deadline); };
}

// The change is written down before the adapter is: a name that the adapter holds and the file does not would be
// reported by no later agent, and a change that reaches the adapter needs nothing written after it.
CCvnWWNMgmt::Outcome CCvnWWNMgmt::makeChange(CCvnWWN& record, uint32_t board, const Change& change) try {
  const bool isVolatile = kindOf(change.type) == RM_WWN_VOLATILE;
  const PendingChange pending = isVolatile ? PendingChange::Volatile : PendingChange::NonVolatile;
  // The adapter refuses any other kind, which is then not worth writing down.
  const bool writable = kindOf(change.type) <= RM_WWN_NON_VOLATILE;
  std::vector<CCvnWWN> planned = copyOfRecords();
  planned[board].setPendingChange(pending, change.names);
  planned[board].SetRebootFlag(true);
  if (writable && !store(planned.data(), {.changed = board, .givesUp = whileWorkerMayWait()})) {
    return {RM_STATUS_ERROR_WRITING_FILE};
  }
  logRecords("Write objects to file. (after a name change or restore). Time: " + LogFile::todayDate(), planned);

  if (const Outcome written = writeAdapter(planned[board].GetWWPN(), board, change); written.status != RM_STATUS_OK) {
    if (writable) takeBack(board);
    return written;
  }
  std::unique_lock records(recordsLock_);
  record.setPendingChange(pending, change.names);
  record.SetRebootFlag(true);
  const bool runsVolatile = record.IsVolatileSupported() && record.IsRunningVolatileWWNs();
  records.unlock();
  if (isVolatile) return {.detail = RM_WWN_STATUS_VOLATILE_PENDING_REBOOT};

  // Volatile names would outlive a warm reboot and hide the new ones.
  if (runsVolatile) {
    const uint32_t result = ChangeAdapterWWN(board, {}, {}, CVN_WRITE_WWN_VOLATILE);
    note("[WWNMgmtChange(DiscoveryProc)] Write zeros to Volatile memory on Board %u. ReturnStat: %u", board, result);
  }
  return {.detail = RM_WWN_STATUS_NON_VOLATILE_PENDING_REBOOT};
} catch (const std::exception&) {
  return {RM_STATUS_ERROR};
}

CCvnWWNMgmt::Outcome CCvnWWNMgmt::writeAdapter(const HBA_NAME& wwpn, uint32_t board, const Change& change) const {
  note("[WWNMgmtChange(DiscoveryProc)] Ready to acquire semaphor. Board = %u. ChangeType = %u", board, change.type);
  const PortLock port(wwpn);
  if (!port) {
    note("[WWNMgmtChange(DiscoveryProc)] Failed to acquired semaphor on Board %u", board);
    return {RM_STATUS_ERROR_BUSY};
  }
  if (const uint32_t result = ChangeAdapterWWN(board, change.names.wwpn, change.names.wwnn, change.type); result != 0) {
    note("[WWNMgmtChange(DiscoveryProc)] Low-level error encountered on Board %u. ReturnStat: %u", board, result);
    return {statusOfNameAccess(result)};
  }
  return {};
}

/// Puts the file back as the records are, when the adapter refused what it holds.
void CCvnWWNMgmt::takeBack(uint32_t board) {
  const std::vector<CCvnWWN> live = copyOfRecords();
  if (store(live.data(), {.changed = board, .givesUp = whileWorkerMayWait()})) return;
  // The next write of this process puts it right.
  const std::lock_guard guard(m_lock);
  unsavedBoards_[board].changed = true;
}

std::vector<CCvnWWN> CCvnWWNMgmt::copyOfRecords() {
  std::vector<CCvnWWN> copy(m_numBoards);
  const std::lock_guard guard(recordsLock_);
  std::ranges::copy(records(), copy.begin());
  return copy;
}

}  // namespace hbarm
