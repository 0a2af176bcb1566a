#pragma once

#include <memory>
#include <vector>

#include "runtime/threads/thread_terminator.h"

namespace hbarm {

/// A worker of a pool.
class CCvnTpThread : public CCvnThread {
 public:
  ~CCvnTpThread() override { CleanUp(); }

  /// Marks the worker busy and wakes it.
  void Enable();
  void Disable() { enabled_ = false; }
  bool isEnabled() const { return enabled_; }

  bool IsIdle() const { return !busy_; }
  /// For the worker's procedure, when it has run out of work.
  void SetIdle() { busy_ = false; }

 private:
  std::atomic<bool> enabled_ = false;
  std::atomic<bool> busy_ = false;
};

/// Workers that all run one procedure. The procedure waits for its worker's signal; then, until it is Terminated, it
/// runs work until none is left, calls SetIdle and waits again. It must never call into its own pool.
class CCvnThreadPool {
 public:
  using Procedure = void* (*)(CCvnTpThread* worker, void* argument);

  static constexpr uint32_t kMostThreads = 15;

  CCvnThreadPool() = default;
  /// Copies nothing.
  CCvnThreadPool(const CCvnThreadPool& /*other*/) {}
  /// Copies nothing, and empties this pool as its destructor would.
  CCvnThreadPool& operator=(const CCvnThreadPool& other);
  /// Cancels the workers; none runs any more when it returns.
  virtual ~CCvnThreadPool();

  /// Starts workers, or ends the youngest and waits for them, until there are `count`. Returns 0.
  int AdjustThreadCount(uint32_t count, Procedure procedure, void* argument, int direct = 0);

  void EnableThreads();
  void DisableThreads();
  bool AllThreadsIdle();

  /// Empties the pool and waits for each worker to end.
  void TerminateThreads();
  /// Empties the pool; the workers end in the background.
  void TerminateThreadsImmediate();

 private:
  bool addWorker(Procedure procedure, void* argument, int direct);
  void endAllThreads();

  CCvnThreadLock lock_;
  std::vector<std::unique_ptr<CCvnTpThread>> workers_;
  std::unique_ptr<CThreadTerminator> terminator_;  ///< Made with the first worker.
};

}  // namespace hbarm
