#pragma once

#include <hbarm/diag_queries.h>

#include <mutex>
#include <vector>

#include "diag/queue/adapter_queue.h"
#include "runtime/threads/thread_pool.h"

namespace hbarm {

/// A queue for each port, and the workers that serve them. The ports are listed at the first request, for good.
class CCvnDiagnostics {
 public:
  CCvnDiagnostics() = default;
  /// Copies nothing.
  CCvnDiagnostics(const CCvnDiagnostics& /*other*/) : CCvnDiagnostics() {}
  /// Copies nothing, and returns this manager to its first state.
  CCvnDiagnostics& operator=(const CCvnDiagnostics& other);
  ~CCvnDiagnostics() { stopWorkers(); }

  /// Cancels every test and returns when no worker is left. A later request starts new ones.
  void stopWorkers();

  /// Null for an unknown port.
  CCvnAdapterDiagnostic* AdapterDiagnosticLookup(const HBA_NAME& wwpn);
  RM_STATUS DiagAvailable(const HBA_NAME& wwpn, uint32_t* version);

  // Each makes its test and queues it.
  RM_STATUS DiagRunPOST(const HBA_NAME& wwpn, uint32_t* handle);
  RM_STATUS DiagRunDPort(const HBA_NAME& wwpn, uint32_t* handle);
  RM_STATUS DiagRunMDIOSelfTest(const HBA_NAME& wwpn, uint32_t* handle);
  RM_STATUS DiagRunTDRTest(const HBA_NAME& wwpn, uint32_t* handle);
  RM_STATUS DiagRunFTRTest(const HBA_NAME& wwpn, const HBA_NAME& target, uint32_t* handle);
  RM_STATUS DiagLoopBackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, const CyclePlan& plan, uint32_t statisticsMode,
                             uint32_t* handle);
  RM_STATUS DiagTrunkedLoopBackTest(const HBA_NAME& wwpn, RM_DIAG_LB_TYPE type, uint8_t link, const CyclePlan& plan,
                                    uint32_t* handle);
  RM_STATUS DiagPciLoopBackTest(const HBA_NAME& wwpn, const CyclePlan& plan, uint32_t* handle);
  RM_STATUS DiagEchoTest(const HBA_NAME& wwpn, const HBA_NAME& target, const CyclePlan& plan, uint32_t* handle);
  RM_STATUS DiagDownloadFW(const HBA_NAME& wwpn, const char* path, uint32_t* handle);

  RM_STATUS DiagGetResults(const HBA_NAME& wwpn, uint32_t handle, rm_diag_results& results);
  RM_STATUS FTRGetResults(const HBA_NAME& wwpn, uint32_t handle, rm_diag_results& results, _RM_DiagResultsFTR& route);
  RM_STATUS DPortGetResults(const HBA_NAME& wwpn, uint32_t handle, _RM_DIAG_RESULTS_DPORT& record);
  RM_STATUS DiagGetPortStatResults(const HBA_NAME& wwpn, uint32_t handle, HBA_PORTSTATISTICS* statistics,
                                   RM_ADDL_HBA_STATISTICS* extra);

  RM_STATUS PauseDiagnostic(const HBA_NAME& wwpn, uint32_t handle);
  RM_STATUS ResumeDiagnostic(const HBA_NAME& wwpn, uint32_t handle);
  RM_STATUS CancelDiagnostic(const HBA_NAME& wwpn, uint32_t handle);

 private:
  RM_STATUS DiagInit();
  CCvnAdapterDiagnostic* queueOfHandle(const HBA_NAME& wwpn, uint32_t handle);
  template <class Test, class... Arguments>
  RM_STATUS start(const HBA_NAME& wwpn, uint32_t* handle, const Arguments&... arguments);
  RM_STATUS QueueDiagnostic(const std::shared_ptr<CCvnDiagBase>& test, uint32_t* handle);
  void wakeWorkers();
  static void* DiagThreadProc(CCvnTpThread* worker, void* manager);
  bool runPass();

  /// The queues are published once and then read without the lock.
  std::mutex listingLock_;
  std::atomic<bool> initialised_ = false;
  std::vector<std::unique_ptr<CCvnAdapterDiagnostic>> queues_;

  std::mutex workersLock_;
  uint32_t workerCount_ = 0;
  CCvnThreadPool pool_;
};

extern CCvnDiagnostics gMainDiagnostic;

}  // namespace hbarm
