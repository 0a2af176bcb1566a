#pragma once

#include <memory>
#include <vector>

#include "runtime/threads/thread.h"

namespace hbarm {

/// A thread that joins and deletes the workers handed to it, so that their owner need not wait for them.
class CThreadTerminator : public CCvnThread {
 public:
  CThreadTerminator();
  /// Copies nothing.
  CThreadTerminator(const CThreadTerminator& other);
  /// Copies nothing; the workers held so far are cancelled and deleted.
  CThreadTerminator& operator=(const CThreadTerminator& other);
  /// Cancels and deletes the workers that have not ended yet.
  ~CThreadTerminator() override;

  /// Asks the worker to end and returns at once.
  void TerminateThread(std::unique_ptr<CCvnThread> worker);

 private:
  static void* ThreadProc(void* self);
  void TerminatorThreadProc();
  /// Returns whether any are left.
  bool deleteEndedWorkers();

  CCvnThreadLock listLock_;
  std::vector<std::unique_ptr<CCvnThread>> slots_;
};

}  // namespace hbarm
