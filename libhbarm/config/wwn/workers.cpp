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

namespace {

/// How often the worker tries a lock that another holds.
constexpr uint32_t kRetryPause = 20 * kMillisecond;

}  // namespace

// A port that another holds, for a download or by a stopped process, must not hold up the changes of other ports, nor
// their discoveries, nor the library's stop: the worker only tries each port. A client goes round the queued changes
// until each has its port; a server is refused at once, as its lock is.
void CCvnWWNMgmt::makeQueuedChanges() {
  while (GetPendingChangeCount() > 0 && !ThreadsTerminated()) {
    bool queued = false;
    bool behindAPort = false;
    for (uint32_t board = 0; board < m_numBoards && !ThreadsTerminated(); ++board) {
      CCvnWWN* const record = GetWWNObject(board);
      std::unique_lock lock(handOverLock_);
      if (record == nullptr || !record->IsCallBackPending()) continue;
      queued = true;
      const Change change{{record->GetWWPNCallBack(), record->GetWWNNCallBack()}, record->GetChangeTypeCallBack()};
      if (!waitsForPort_[board]) {
        note("[WWNMgmtChange(DiscoveryProc)] Ready to acquire semaphor. Board = %u. ChangeType = %u", board,
             change.type);
      }
      lock.unlock();

      FreePortLock port(board);
      std::optional<Outcome> outcome;
      if (port) {
        // A change that is being made keeps others waiting.
        lock.lock();
        waitsForPort_[board] = false;
        lock.unlock();
        outcome = makeChange(*record, board, change, std::move(port));
      } else if (!waitsForItsPort(port)) {
        outcome = portRefused(board);
      }
      lock.lock();
      waitsForPort_[board] = !outcome;
      if (!outcome) {
        behindAPort = true;
        continue;
      }
      handOver(*record, board, *outcome);
    }
    if (!queued) break;
    if (behindAPort) {
      discoverIfAsked();
      cvn_usleep(kRetryPause);
    }
  }
  // Also where the stop came before the last pass reached a change that waits for its port.
  giveUpPortWaits();
}

bool CCvnWWNMgmt::waitsForItsPort(const HeldLock& refused) {
  // A lock call that fails is no holder to wait for.
  return refused.status() == RM_STATUS_ERROR_BUSY && !inServerMode();
}

CCvnWWNMgmt::Outcome CCvnWWNMgmt::portRefused(uint32_t board) const {
  note("[WWNMgmtChange(DiscoveryProc)] Failed to acquired semaphor on Board %u", board);
  return {RM_STATUS_ERROR_BUSY};
}

CCvnWWNMgmt::Outcome CCvnWWNMgmt::fileStayedBusy(uint32_t board) const {
  note("%s Board %u: the change is not made.", kLockStayedBusy, board);
  return {RM_STATUS_ERROR_WRITING_FILE};
}

// Nothing is recorded before the port is held, so a change that stops waiting for it loses nothing. One that has met
// the file's lock busy and whose port is free by now waited for the file in the end.
void CCvnWWNMgmt::giveUpPortWaits() {
  const std::lock_guard lock(handOverLock_);
  for (uint32_t board = 0; board < m_numBoards; ++board) {
    if (!waitsForPort_[board]) continue;
    const bool forTheFile = fileBusyFor_[board] && FreePortLock(board);
    handOver(CvnWwnArray[board], board, forTheFile ? fileStayedBusy(board) : portRefused(board));
  }
}

void CCvnWWNMgmt::handOver(CCvnWWN& record, uint32_t board, const Outcome& outcome) {
  waitsForPort_[board] = false;
  fileBusyFor_[board].reset();
  record.SetRmStatusCallBack(outcome.status);
  record.SetWWNStatusCallBack(outcome.detail);
  record.SetCallBackPending(false);
  record.SetCallBackDone(true);
  DecrementPendingChangeCount();
}

GiveUp CCvnWWNMgmt::whileWorkerMayWait() const {
  const SteadyTime deadline = steadyNow() + kLongestFileWait;
  return [this, deadline] { return ThreadsTerminated() || reached(deadline); };
}

// The change is written down before the adapter is: a name that the adapter holds and the file does not would be
// reported by no later agent, and a change that reaches the adapter needs nothing written after it. Both happen under
// the port's lock, so that a process that ends while it waits for the port leaves nothing behind, and the file holds a
// change that the adapter lacks only during one adapter command, or when a refused change cannot be taken back: the
// next set-up or read of the board finds such a change, and records what the adapter holds in its place.
std::optional<CCvnWWNMgmt::Outcome> CCvnWWNMgmt::makeChange(CCvnWWN& record, uint32_t board, const Change& change,
                                                            HeldLock port) try {
  const bool isVolatile = kindOf(change.type) == RM_WWN_VOLATILE;
  const PendingChange pending = isVolatile ? PendingChange::Volatile : PendingChange::NonVolatile;
  RecordedUnderPort underPort = recordUnderPort(board, change, pending, std::move(port));
  if (underPort.behindItsPort) return std::nullopt;
  if (underPort.refusal) return *underPort.refusal;

  if (const uint32_t result = ChangeAdapterWWN(board, change.names.wwpn, change.names.wwnn, change.type); result != 0) {
    note("[WWNMgmtChange(DiscoveryProc)] Low-level error encountered on Board %u. ReturnStat: %u", board, result);
    if (underPort.recorded) takeBack(board, *underPort.recorded, underPort.port);
    return Outcome{statusOfNameAccess(result)};
  }
  std::unique_lock records(recordsLock_);
  record.setPendingChange(pending, change.names);
  record.SetRebootFlag(true);
  const bool runsVolatile = record.IsVolatileSupported() && record.IsRunningVolatileWWNs();
  records.unlock();
  if (isVolatile) return Outcome{.detail = RM_WWN_STATUS_VOLATILE_PENDING_REBOOT};

  // Volatile names would outlive a warm reboot and hide the new ones.
  if (runsVolatile) {
    const uint32_t result = ChangeAdapterWWN(board, {}, {}, CVN_WRITE_WWN_VOLATILE);
    note("[WWNMgmtChange(DiscoveryProc)] Write zeros to Volatile memory on Board %u. ReturnStat: %u", board, result);
  }
  return Outcome{.detail = RM_WWN_STATUS_NON_VOLATILE_PENDING_REBOOT};
} catch (const std::exception&) {
  return Outcome{RM_STATUS_ERROR};
}

// Readers of the port wait for its lock, so the file's lock is only tried while the port is held: while another holds
// the file's, the port is let go between tries. The limit counts only the time in which the file's lock is found busy,
// not a wait for the port in between, which may last minutes behind a download, a dump or a test and is no sign of a
// stopped writer of the file; such a wait goes back to the queue, where it holds up no other port.
CCvnWWNMgmt::RecordedUnderPort CCvnWWNMgmt::recordUnderPort(uint32_t board, const Change& change, PendingChange pending,
                                                            HeldLock port) {
  RecordedUnderPort underPort{.port = std::move(port)};
  // The adapter refuses any other kind, which is then not worth writing down.
  if (kindOf(change.type) > RM_WWN_NON_VOLATILE) return underPort;
  std::optional<SteadyClock::duration>& busyFor = fileBusyFor_[board];
  std::optional<SteadyTime> lastFoundBusy;
  for (;;) {
    // Taken only now, after a wait for the port, so that the file gets what this process knows by then.
    std::vector<CCvnWWN> planned = copyOfRecords();
    planned[board].setPendingChange(pending, change.names);
    planned[board].SetRebootFlag(true);
    Stored stored = store(planned.data(), {.changed = board, .givesUp = atOnce});
    if (stored) {
      logRecords("Write objects to file. (after a name change or restore). Time: " + LogFile::todayDate(), planned);
      underPort.recorded = std::move(stored);
      return underPort;
    }
    underPort.port.release();
    if (stored.result.end != ChangeResult::End::Busy) {
      underPort.refusal = Outcome{RM_STATUS_ERROR_WRITING_FILE};
      return underPort;
    }
    const SteadyTime foundBusy = steadyNow();
    if (!busyFor) {
      note("%s Board %u: the port is let go between tries.", kLockIsBusy, board);
      busyFor.emplace();
    } else if (lastFoundBusy) {
      *busyFor += foundBusy - *lastFoundBusy;
    }
    lastFoundBusy = foundBusy;
    if (*busyFor >= kLongestFileWait || ThreadsTerminated()) {
      underPort.refusal = fileStayedBusy(board);
      return underPort;
    }
    cvn_usleep(kRetryPause);
    underPort.port = FreePortLock(board);
    if (underPort.port) continue;
    if (!waitsForItsPort(underPort.port)) {
      underPort.refusal = portRefused(board);
      return underPort;
    }
    *busyFor += steadyNow() - foundBusy;
    note("%s Board %u: its port is held by another meanwhile; the change waits for it, and the file's wait with it.",
         kLockIsBusy, board);
    underPort.behindItsPort = true;
    return underPort;
  }
}

// While the port is held no other change of the board comes in between, but readers of the port must not wait for the
// file: a wait lets go of it. A take-back that is not written in time is left to the next write of this process.
void CCvnWWNMgmt::takeBack(uint32_t board, const Stored& recorded, HeldLock& port) {
  {
    const std::lock_guard guard(m_lock);
    unsavedBoards_[board] = {.found = recorded.written, .replacement = recorded.displaced};
  }
  const std::vector<CCvnWWN> live = copyOfRecords();
  if (store(live.data(), {.givesUp = atOnce}).result.end != ChangeResult::End::Busy) return;
  port.release();
  if (store(live.data(), {.givesUp = whileWorkerMayWait()}).result.end == ChangeResult::End::Busy) {
    note("%s Board %u: the take-back is left to the next write.", kLockStayedBusy, board);
  }
}

std::vector<CCvnWWN> CCvnWWNMgmt::copyOfRecords() {
  std::vector<CCvnWWN> copy(m_numBoards);
  const std::lock_guard guard(recordsLock_);
  std::ranges::copy(records(), copy.begin());
  return copy;
}

}  // namespace hbarm
