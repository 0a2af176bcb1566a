// The two workers' loops, and the writing of queued changes.
#include "adapter/port_names.h"
#include "config/wwn/manager.h"
#include "runtime/pause.h"
#include "runtime/registry/adapter_locks.h"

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

CCvnWWNMgmt::Outcome CCvnWWNMgmt::makeChange(CCvnWWN& record, uint32_t board, const Change& change) try {
  std::unique_lock records(recordsLock_);
  const HBA_NAME wwpn = record.GetWWPN();
  records.unlock();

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

  const bool isVolatile = kindOf(change.type) == RM_WWN_VOLATILE;
  records.lock();
  record.setPendingChange(isVolatile ? PendingChange::Volatile : PendingChange::NonVolatile, change.names);
  {
    // The marks are read and cleared by whichever thread writes the file, under the file's lock.
    const std::lock_guard file(m_lock);
    unsavedBoards_[board] = {.changed = true};
  }
  record.SetRebootFlag(true);
  Resync(CvnWwnArray.get(), SyncMode::Write, /*single=*/false, nullptr);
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

}  // namespace hbarm
