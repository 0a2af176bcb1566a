#include "runtime/threads/thread_terminator.h"

namespace hbarm {
namespace {

constexpr uint32_t kPendingMilliseconds = 5000;

}  // namespace

CThreadTerminator::CThreadTerminator() { Create(ThreadProc, this); }

CThreadTerminator::CThreadTerminator(const CThreadTerminator& /*other*/) : CThreadTerminator() {}

CThreadTerminator& CThreadTerminator::operator=(const CThreadTerminator& /*other*/) {
  const std::lock_guard guard(listLock_);
  slots_.clear();
  return *this;
}

CThreadTerminator::~CThreadTerminator() { CleanUp(); }

void CThreadTerminator::TerminateThread(std::unique_ptr<CCvnThread> worker) {
  worker->TerminateImmediate();
  const std::lock_guard guard(listLock_);
  slots_.push_back(std::move(worker));
  Signal();
}

void* CThreadTerminator::ThreadProc(void* self) {
  static_cast<CThreadTerminator*>(self)->TerminatorThreadProc();
  return nullptr;
}

void CThreadTerminator::TerminatorThreadProc() {
  for (bool pending = false;; pending = deleteEndedWorkers()) {
    WaitForSignal(pending ? kPendingMilliseconds : kForever);
    if (Terminated()) return;
  }
}

// Waiting here for a worker that is still busy would hold up everyone who hands over another.
bool CThreadTerminator::deleteEndedWorkers() {
  const std::lock_guard guard(listLock_);
  std::erase_if(slots_, [](const std::unique_ptr<CCvnThread>& worker) { return !worker->isRunning(); });
  return !slots_.empty();
}

}  // namespace hbarm
