/*
 * Forks children that run a function and report through their exit status, and lets processes wait
 * for each other on an eventfd that both inherit across the fork.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <system_error>
#include <utility>

namespace test {

ChildProcess::ChildProcess(const std::function<int()>& body) {
  // Otherwise output still buffered here would be copied into the child and written twice.
  std::fflush(nullptr);
  pid_ = fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ != 0) return;
  const int result = body();
  std::fflush(nullptr);
  _exit(result);
}

int ChildProcess::wait() {
  int status = 0;
  // Clearing `pid_` first makes a second wait return -1 instead of waiting for a child already
  // reaped.
  if (pid_ == 0 || waitpid(std::exchange(pid_, 0), &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ChildProcess::kill() {
  if (pid_ != 0) ::kill(pid_, SIGKILL);
  wait();
}

Signal::Signal() : descriptor_(eventfd(0, EFD_SEMAPHORE)) {}

Signal::~Signal() { close(descriptor_); }

void Signal::send() { eventfd_write(descriptor_, 1); }

bool Signal::await(int milliseconds) {
  pollfd sent{descriptor_, POLLIN, 0};
  eventfd_t one = 0;
  return poll(&sent, 1, milliseconds) == 1 && eventfd_read(descriptor_, &one) == 0;
}

bool endsInTime(const std::function<void()>& story) {
  Signal ended;
  ChildProcess child([&] {
    story();
    ended.send();
    return testing::Test::HasFailure() ? 1 : 0;
  });
  // On a timeout the wait is skipped, and the destructor kills the hung child.
  return ended.await(kInTime) && child.wait() == 0;
}

}  // namespace test
