#include "sim/daemon.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace sim {
namespace {

/// Tells its id once it stands in /proc as a daemon would.
[[noreturn]] void serve(const char* name, int report) {
  prctl(PR_SET_NAME, name);
  while (getppid() != 1) sched_yield();
  const pid_t pid = getpid();
  if (write(report, &pid, sizeof pid) != sizeof pid) _exit(1);
  // It must not keep its starter's file locks alive.
  closefrom(0);
  for (;;) pause();
}

}  // namespace

Daemon::Daemon(const char* name) {
  int ends[2];
  if (pipe(ends) != 0) throw std::runtime_error("no pipe for the daemon");
  const pid_t starter = fork();
  if (starter == 0) {
    if (fork() == 0) serve(name, ends[1]);
    _exit(0);
  }
  close(ends[1]);
  const bool started = read(ends[0], &pid_, sizeof pid_) == sizeof pid_;
  close(ends[0]);
  if (starter > 0) waitpid(starter, nullptr, 0);
  if (!started) throw std::runtime_error("the daemon did not start");
}

Daemon::~Daemon() {
  while (kill(pid_, SIGKILL) == 0) sched_yield();
}

}  // namespace sim
