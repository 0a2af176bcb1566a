#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/threads/thread_lock.h"

namespace hbarm {

/// A worker thread with a terminate flag and a polled signal.
///
/// CleanUp and the destructor cancel the thread, which then unwinds from its next cvn_usleep. So a body must not be
/// noexcept or catch everything, must hold its locks through guards, and must pause or look at Terminated now and then.
/// An owner declares the thread behind the members that the body uses.
class CCvnThread {
 public:
  using Routine = void* (*)(void* argument);

  static constexpr uint32_t kForever = 0xFFFFFFFF;
  /// The answers of WaitForSignal.
  static constexpr uint32_t kSignalled = 0;
  static constexpr uint32_t kTimedOut = 0xFFFFFFFF;

  /// From the first thread object on, SIGALRM no longer ends the process.
  CCvnThread();
  CCvnThread(const CCvnThread&) = delete;
  CCvnThread& operator=(const CCvnThread&) = delete;
  virtual ~CCvnThread();

  /// Runs routine(argument) and returns the thread's id: 0 when the object has a thread already, or none could be
  /// started. The last two arguments make no difference.
  pthread_t Create(Routine routine, void* argument, int unused = 0, int direct = 0);

  /// Asks the thread to end and waits until it has.
  void Terminate();
  /// Asks the thread to end; someone must still wait for it.
  void TerminateImmediate();
  /// Waits without limit, whatever the time given. Returns 1.
  uint32_t WaitForTermination(uint32_t milliseconds = kForever);
  /// Cancels the thread and waits until it is gone.
  void CleanUp();

  /// Takes back a request to end.
  void Resume();
  void Suspend() {}

  void Signal() { signalled_ = true; }
  void UnSignal() { signalled_ = false; }
  /// Takes the signal. It is polled: twice a second without a limit (any negative time), once a second with one.
  uint32_t WaitForSignal(uint32_t milliseconds);

  bool Terminated() const { return terminate_; }
  /// Whether the routine has yet to return.
  bool isRunning() const { return running_; }

 private:
  static void* RunThread(void* self);

  std::atomic<pthread_t> thread_{};  ///< 0 until the start, and again once the thread is joined.
  std::atomic<bool> running_ = false;
  std::atomic<bool> terminate_ = false;
  std::atomic<bool> cancelled_ = false;
  std::atomic<bool> signalled_ = false;
  CCvnThreadLock waitLock_;
  Routine routine_ = nullptr;
  void* argument_ = nullptr;
};

}  // namespace hbarm
