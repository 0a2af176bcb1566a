#include "runtime/threads/thread.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "base/scope_exit.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/threads/signal_mask.h"

namespace hbarm {
namespace {

constexpr uint32_t kEndlessPollMilliseconds = 500;
constexpr int32_t kTimedPollMilliseconds = 1000;

void alarm_signal(int /*signal*/) { std::signal(SIGALRM, alarm_signal); }

/// The handler's code goes away with the library; an alarm after that must stay as harmless as it was.
const ScopeExit kRetireHandlerAtUnload([] {
  struct sigaction current {};
  if (sigaction(SIGALRM, nullptr, &current) == 0 && current.sa_handler == alarm_signal) std::signal(SIGALRM, SIG_IGN);
});

}  // namespace

CCvnThread::CCvnThread() { std::signal(SIGALRM, alarm_signal); }

CCvnThread::~CCvnThread() { CleanUp(); }

pthread_t CCvnThread::Create(Routine routine, void* argument, int /*unused*/, int /*direct*/) {
  if (thread_ != 0) return 0;
  terminate_ = false;
  cancelled_ = false;
  routine_ = routine;
  argument_ = argument;
  running_ = true;
  pthread_t thread{};
  const SignalsBlocked forTheWorker;
  if (pthread_create(&thread, nullptr, RunThread, this) != 0) {
    running_ = false;
    rm_fprintf(stdout, "ERROR: CCvnThread::Create: pthread_create\n");
    return 0;
  }
  thread_ = thread;
  return thread;
}

void* CCvnThread::RunThread(void* self) try {
  auto& thread = *static_cast<CCvnThread*>(self);
  cancelAtPausesWhen(thread.cancelled_);
  const ScopeExit ended([&thread] { thread.running_ = false; });
  return thread.routine_(thread.argument_);
} catch (const ThreadCancelled&) {
  return PTHREAD_CANCELED;
}

void CCvnThread::Terminate() {
  TerminateImmediate();
  WaitForTermination();
}

void CCvnThread::TerminateImmediate() {
  if (thread_ == 0) return;
  terminate_ = true;
  Signal();
}

uint32_t CCvnThread::WaitForTermination(uint32_t /*milliseconds*/) {
  if (const pthread_t thread = thread_) {
    pthread_join(thread, nullptr);
    thread_ = 0;
  }
  return 1;
}

void CCvnThread::CleanUp() {
  if (thread_ == 0) return;
  // The request ends a body that never pauses.
  TerminateImmediate();
  cancelled_ = true;
  WaitForTermination();
}

void CCvnThread::Resume() {
  if (thread_ != 0) terminate_ = false;
}

uint32_t CCvnThread::WaitForSignal(uint32_t milliseconds) {
  const std::lock_guard guard(waitLock_);
  auto remaining = static_cast<int32_t>(milliseconds);
  if (remaining < 0) {
    while (!signalled_) cvn_usleep(kEndlessPollMilliseconds * kMillisecond);
  }
  for (; remaining > 0 && !signalled_; remaining -= kTimedPollMilliseconds) {
    cvn_usleep(static_cast<uint32_t>(std::min(remaining, kTimedPollMilliseconds)) * kMillisecond);
  }
  return signalled_.exchange(false) ? kSignalled : kTimedOut;
}

}  // namespace hbarm
