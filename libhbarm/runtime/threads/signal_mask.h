// The threads that the libraries start take none of the agent's signals.
#pragma once

#include <pthread.h>

#include <csignal>

namespace hbarm {

/// While it stands, the calling thread blocks every signal but those that a fault raises on the thread itself, and so
/// does every thread that it starts. A signal sent to the process then reaches one of the agent's own threads, whose
/// masks the agent chose, and never a worker that was not written for it. A fault still reaches the handler that
/// reports it.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&blocked, fault);
    pthread_sigmask(SIG_SETMASK, &blocked, &saved_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace hbarm
