#include "runtime/threads/thread_pool.h"

#include <algorithm>

namespace hbarm {
namespace {

/// Made by the pool, freed by the worker.
struct StartRecord {
  CCvnTpThread* worker;
  CCvnThreadPool::Procedure procedure;
  void* argument;
};

void* CvnThreadPoolProc(void* record) {
  const StartRecord start = *std::unique_ptr<StartRecord>(static_cast<StartRecord*>(record));
  return start.procedure(start.worker, start.argument);
}

}  // namespace

void CCvnTpThread::Enable() {
  enabled_ = true;
  busy_ = true;
  Signal();
}

CCvnThreadPool& CCvnThreadPool::operator=(const CCvnThreadPool& other) {
  if (this != &other) endAllThreads();
  return *this;
}

CCvnThreadPool::~CCvnThreadPool() { endAllThreads(); }

void CCvnThreadPool::endAllThreads() {
  TerminateThreadsImmediate();
  const std::lock_guard guard(lock_);
  terminator_.reset();
}

int CCvnThreadPool::AdjustThreadCount(uint32_t count, Procedure procedure, void* argument, int direct) {
  const std::lock_guard guard(lock_);
  if (!terminator_) terminator_ = std::make_unique<CThreadTerminator>();
  count = std::min(count, kMostThreads);
  while (workers_.size() > count) {
    workers_.back()->Disable();
    workers_.back()->Terminate();
    workers_.pop_back();
  }
  while (workers_.size() < count) {
    if (!addWorker(procedure, argument, direct)) break;
  }
  return 0;
}

bool CCvnThreadPool::addWorker(Procedure procedure, void* argument, int direct) {
  auto worker = std::make_unique<CCvnTpThread>();
  auto start = std::make_unique<StartRecord>(StartRecord{worker.get(), procedure, argument});
  // A worker without a thread would be busy for ever once it is enabled.
  if (worker->Create(CvnThreadPoolProc, start.get(), 0, direct) == 0) return false;
  static_cast<void>(start.release());
  workers_.push_back(std::move(worker));
  return true;
}

void CCvnThreadPool::EnableThreads() {
  const std::lock_guard guard(lock_);
  for (const auto& worker : workers_) worker->Enable();
}

void CCvnThreadPool::DisableThreads() {
  const std::lock_guard guard(lock_);
  for (const auto& worker : workers_) worker->Disable();
}

bool CCvnThreadPool::AllThreadsIdle() {
  const std::lock_guard guard(lock_);
  return std::all_of(workers_.begin(), workers_.end(), [](const auto& worker) { return worker->IsIdle(); });
}

void CCvnThreadPool::TerminateThreads() {
  const std::lock_guard guard(lock_);
  for (const auto& worker : workers_) worker->Disable();
  for (const auto& worker : workers_) worker->Terminate();
  workers_.clear();
}

void CCvnThreadPool::TerminateThreadsImmediate() {
  const std::lock_guard guard(lock_);
  for (const auto& worker : workers_) worker->Disable();
  for (auto& worker : workers_) terminator_->TerminateThread(std::move(worker));
  workers_.clear();
}

}  // namespace hbarm
