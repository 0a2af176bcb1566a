/*
 * Holds one queue of diagnostic tests per port and a pool of up to eight workers that serve all
 * the queues. A start call makes a test, puts it in the queue of its port and hands back a handle
 * made from port and slot; later calls turn that handle back into queue and slot. The ports are
 * listed by the first lookup, after which queues_ is read without a lock, so it may change only
 * while no worker or request uses it. Workers sleep until signalled, then go round the queues
 * until a pass finds nothing to do.
 */
#include "diag/queue/manager.h"

#include <hlk/driver_info.h>

#include <algorithm>

#include "adapter/identification.h"
#include "base/scope_exit.h"
#include "diag/queue/test_kinds.h"
#include "runtime/registry/board_map.h"
#include "runtime/wwn.h"

namespace hbarm {

CCvnDiagnostics gMainDiagnostic;

namespace {

constexpr uint32_t kMostWorkers = 8;
constexpr uint32_t kFamilyWithoutTests = 0xF700;

/// None when the driver cannot be asked.
std::optional<bool> runsTests(uint32_t board) {
  // The answer false still gives the port a queue, which then refuses tests; only None stops the
  // listing.
  if (AdapterFamily(board) == kFamilyWithoutTests) return false;
  if (IsDravonUsingBoardNum(board)) return true;
  HLK_DRV_INFO driver{.version = HLK_DRV_INFO_VERSION};
  if (HLK_GetDrvInfo(board, &driver) != HLK_OK) return std::nullopt;
  return (driver.featureList & HLK_FEATURE_DIAGNOSTICS) != 0;
}

}  // namespace

CCvnDiagnostics& CCvnDiagnostics::operator=(const CCvnDiagnostics& /*other*/) {
  // The workers use the queues without a lock and must be gone before queues_ is cleared. Pointers
  // from AdapterDiagnosticLookup do not outlive this either.
  stopWorkers();
  const std::lock_guard guard(listingLock_);
  initialised_ = false;
  queues_.clear();
  return *this;
}

void CCvnDiagnostics::stopWorkers() {
  if (!initialised_) return;
  const std::lock_guard guard(workersLock_);
  // Cancelling comes first so that workers need not sit out a long test before they see that they
  // are to end.
  for (const auto& queue : queues_) queue->cancelAll();
  pool_.TerminateThreads();
  // Back to zero, since wakeWorkers does not go below the last count.
  workerCount_ = 0;
}

RM_STATUS CCvnDiagnostics::DiagInit() try {
  const std::lock_guard guard(listingLock_);
  if (initialised_) return RM_STATUS_OK;

  std::vector<uint32_t> boards;
  const RM_STATUS status = listBoards(boards);
  std::vector<std::unique_ptr<CCvnAdapterDiagnostic>> queues;
  for (const uint32_t board : boards) {
    HBA_NAME wwpn{};
    // A board whose name cannot be read is left out; one whose driver cannot be asked fails the
    // whole listing, which the next request then tries again.
    if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) continue;
    const auto available = runsTests(board);
    if (!available) return RM_STATUS_ERROR;
    queues.push_back(std::make_unique<CCvnAdapterDiagnostic>(board, wwpn, *available));
  }
  queues_ = std::move(queues);
  // Set after queues_ is complete, since lookups go by this flag without taking listingLock_.
  initialised_ = true;
  return status;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

CCvnAdapterDiagnostic* CCvnDiagnostics::AdapterDiagnosticLookup(const HBA_NAME& wwpn) {
  // Threads that arrive together may both call DiagInit; the second waits for listingLock_, and if
  // the first succeeded it finds the flag set and lists nothing.
  if (!initialised_) DiagInit();
  // So null may also mean that the listing failed.
  if (!initialised_) return nullptr;
  for (const auto& queue : queues_) {
    if (queue->GetAdapterAddress() == wwpn) return queue.get();
  }
  return nullptr;
}

CCvnAdapterDiagnostic* CCvnDiagnostics::queueOfHandle(const HBA_NAME& wwpn, uint32_t handle) {
  return ValidateDiagHandle(wwpn, handle) ? AdapterDiagnosticLookup(wwpn) : nullptr;
}

RM_STATUS CCvnDiagnostics::DiagAvailable(const HBA_NAME& wwpn, uint32_t* version) {
  const CCvnAdapterDiagnostic* queue = AdapterDiagnosticLookup(wwpn);
  if (queue == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  *version = CCvnAdapterDiagnostic::DiagVersion();
  // The version is already stored, so a listed port reports it even when it cannot run tests.
  return queue->IsDiagnosticAvailable() ? RM_STATUS_OK : RM_STATUS_ERROR_DIAG_UNAVAILABLE;
}

// The queue keeps the test beyond this call, so a Test must copy those arguments that it needs
// later. Its constructor gets wwpn first and then the arguments that follow handle here.
template <class Test, class... Arguments>
RM_STATUS CCvnDiagnostics::start(const HBA_NAME& wwpn, uint32_t* handle, const Arguments&... arguments) try {
  return QueueDiagnostic(std::make_shared<Test>(wwpn, arguments...), handle);
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

RM_STATUS CCvnDiagnostics::DiagRunPOST(const HBA_NAME& wwpn, uint32_t* handle) {
  return start<CCvnDiagPOST>(wwpn, handle);
}

RM_STATUS CCvnDiagnostics::DiagRunDPort(const HBA_NAME& wwpn, uint32_t* handle) {
  return start<CCvnDiagDPort>(wwpn, handle);
}

RM_STATUS CCvnDiagnostics::DiagRunMDIOSelfTest(const HBA_NAME& wwpn, uint32_t* handle) {
  return start<CCvnDiagMDIOSelfTest>(wwpn, handle);
}

RM_STATUS CCvnDiagnostics::DiagRunTDRTest(const HBA_NAME& wwpn, uint32_t* handle) {
  return start<CCvnDiagTDRTest>(wwpn, handle);
}

RM_STATUS CCvnDiagnostics::DiagRunFTRTest(const HBA_NAME& wwpn, const HBA_NAME& target, uint32_t* handle) {
  return start<CCvnDiagFTRTest>(wwpn, handle, target);
}

RM_STATUS CCvnDiagnostics::DiagLoopBackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, const CyclePlan& plan,
                                            uint32_t statisticsMode, uint32_t* handle) {
  return start<CCvnDiagLoopbackTest>(wwpn, handle, type, plan, statisticsMode);
}

RM_STATUS CCvnDiagnostics::DiagTrunkedLoopBackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, uint8_t link,
                                                   const CyclePlan& plan, uint32_t* handle) {
  return start<CCvnDiagTrunkedLoopbackTest>(wwpn, handle, type, link, plan);
}

RM_STATUS CCvnDiagnostics::DiagPciLoopBackTest(const HBA_NAME& wwpn, const CyclePlan& plan, uint32_t* handle) {
  return start<CCvnDiagPciLoopBackTest>(wwpn, handle, plan);
}

RM_STATUS CCvnDiagnostics::DiagEchoTest(const HBA_NAME& wwpn, const HBA_NAME& target, const CyclePlan& plan,
                                        uint32_t* handle) {
  return start<CCvnDiagEchoTest>(wwpn, handle, target, plan);
}

// Unlike in start, an exception here is reported as RM_STATUS_ERROR_NO_MEMORY.
RM_STATUS CCvnDiagnostics::DiagDownloadFW(const HBA_NAME& wwpn, const char* path, uint32_t* handle) try {
  if (path == nullptr) return RM_STATUS_ERROR_ARG;
  return QueueDiagnostic(std::make_shared<CCvnDiagDownloadFW>(wwpn, path), handle);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS CCvnDiagnostics::QueueDiagnostic(const std::shared_ptr<CCvnDiagBase>& test, uint32_t* handle) {
  CCvnAdapterDiagnostic* queue = AdapterDiagnosticLookup(test->GetAdapterAddress());
  if (queue == nullptr) return RM_STATUS_ERROR_NOT_VORKAD_PORT;
  uint8_t slot = 0;
  // A full queue and a port without tests look the same to the caller, and handle is left
  // unwritten.
  if (queue->QueueDiagnostic(test, slot) != RM_STATUS_OK) return RM_STATUS_ERROR_DIAG_UNAVAILABLE;
  *handle = SlotToDiagHandle(test->GetAdapterAddress(), slot);
  wakeWorkers();
  return RM_STATUS_OK;
}

void CCvnDiagnostics::wakeWorkers() {
  // Made after the objects that the workers use, and so the first to go at unload.
  static const ScopeExit stopAtUnload([] { gMainDiagnostic.stopWorkers(); });

  const std::lock_guard guard(workersLock_);
  const auto busy = std::count_if(queues_.begin(), queues_.end(), [](const auto& queue) {
    return queue->DiagnosticWaiting() || queue->IsRunningDiagnostic();
  });
  // The count only grows until stopWorkers: with 2 workers, 5 busy ports give 5, 1 gives 2 and 12
  // give 8.
  workerCount_ = std::clamp(static_cast<uint32_t>(busy), workerCount_, kMostWorkers);
  // Asked every time, as a worker may have failed to start before.
  pool_.AdjustThreadCount(workerCount_, DiagThreadProc, this);
  pool_.EnableThreads();
}

void* CCvnDiagnostics::DiagThreadProc(CCvnTpThread* worker, void* manager) {
  while (!worker->Terminated()) {
    worker->WaitForSignal(CCvnThread::kForever);
    // Going round again matters also when a port's lock was refused, as its test is still queued.
    // Termination is looked at before each pass, not within one.
    while (!worker->Terminated() && static_cast<CCvnDiagnostics*>(manager)->runPass()) {
    }
    worker->SetIdle();
  }
  return nullptr;
}

bool CCvnDiagnostics::runPass() {
  bool foundWork = false;
  // With |= each queue is called even after one has found work; || would skip the later ports.
  for (const auto& queue : queues_) foundWork |= queue->RunNextDiagnostic();
  return foundWork;
}

RM_STATUS CCvnDiagnostics::DiagGetResults(const HBA_NAME& wwpn, uint32_t handle, rm_diag_results& results) {
  // Cleared before the lookup, so a caller that gets an error for a bad handle sees zeros and no
  // old results.
  results = {};
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  if (queue == nullptr) return RM_STATUS_ERROR_DIAG_NO_TEST;
  return queue->GetDiagnosticResults(DiagHandleToSlot(handle), results);
}

RM_STATUS CCvnDiagnostics::FTRGetResults(const HBA_NAME& wwpn, uint32_t handle, rm_diag_results& results,
                                         _RM_DiagResultsFTR& route) {
  results = {};
  route = {};
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  if (queue == nullptr) return RM_STATUS_ERROR_DIAG_NO_TEST;
  return queue->GetFTRResults(DiagHandleToSlot(handle), results, route);
}

RM_STATUS CCvnDiagnostics::DPortGetResults(const HBA_NAME& wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT& record) {
  record = {};
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  if (queue == nullptr) return RM_STATUS_ERROR_DIAG_NO_TEST;
  return queue->GetDPortResults(DiagHandleToSlot(handle), record);
}

RM_STATUS CCvnDiagnostics::DiagGetPortStatResults(const HBA_NAME& wwpn, uint32_t handle, HBA_PORTSTATISTICS* statistics,
                                                  RM_ADDL_HBA_STATISTICS* extra) {
  if (statistics == nullptr || extra == nullptr) return RM_STATUS_ERROR_ARG;
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  if (queue == nullptr) return RM_STATUS_ERROR_DIAG_NO_TEST;
  PortCounters counters;
  const RM_STATUS status = queue->GetDiagnosticStatResults(DiagHandleToSlot(handle), counters);
  *statistics = counters.standard;
  *extra = counters.extra;
  return status;
}

RM_STATUS CCvnDiagnostics::PauseDiagnostic(const HBA_NAME& wwpn, uint32_t handle) {
  // These adapters are refused before the handle is looked at, though CancelDiagnostic makes no
  // such exception.
  if (IsDravonUsingHbaName(wwpn)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  // A bad handle gives RM_STATUS_ERROR_INVALID_HANDLE, whereas a good one whose slot is empty
  // gives RM_STATUS_ERROR_DIAG_NO_TEST.
  return queue != nullptr ? queue->PauseDiagnostic(DiagHandleToSlot(handle)) : RM_STATUS_ERROR_INVALID_HANDLE;
}

RM_STATUS CCvnDiagnostics::ResumeDiagnostic(const HBA_NAME& wwpn, uint32_t handle) {
  if (IsDravonUsingHbaName(wwpn)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  return queue != nullptr ? queue->ResumeDiagnostic(DiagHandleToSlot(handle)) : RM_STATUS_ERROR_INVALID_HANDLE;
}

RM_STATUS CCvnDiagnostics::CancelDiagnostic(const HBA_NAME& wwpn, uint32_t handle) {
  CCvnAdapterDiagnostic* queue = queueOfHandle(wwpn, handle);
  if (queue == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  const RM_STATUS status = queue->CancelDiagnostic(DiagHandleToSlot(handle));
  // Signals the workers for another pass; their number stays as it is.
  if (status == RM_STATUS_OK) pool_.EnableThreads();
  return status;
}

}  // namespace hbarm
