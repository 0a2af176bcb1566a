/*
 * Holds locks from other processes and bounds waits for them. A child reports through a Signal
 * once it has its lock, and the parent waits for that before it goes on.
 */
#include "support/lock_holder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <thread>

#include "base/file.h"
#include "runtime/files/flocks.h"
#include "support/other_user.h"
#include "support/test_time.h"

namespace test {

std::unique_ptr<ChildProcess> holdStopped(const std::string& lock) {
  Signal held;
  auto holder = std::make_unique<ChildProcess>([&] {
    const hbarm::Descriptor file(open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file || !hbarm::lockWholeFile(file.get())) return 1;
    held.send();
    raise(SIGSTOP);
    return 0;
  });
  EXPECT_TRUE(held.await()) << lock;
  return holder;
}

// Both signals are declared before holder_, so they exist by the time the child is started with
// them.
HeldUntilLetGo::HeldUntilLetGo(const std::string& lock, By by)
    : holder_([this, lock, by] {
        const auto hold = [this, &lock] {
          const hbarm::Descriptor file(open(lock.c_str(), O_RDONLY | O_CLOEXEC));
          if (!file || !hbarm::lockWholeFile(file.get())) return 1;
          held_.send();
          return letGo_.await(kInTime * 3) ? 0 : 1;
        };
        return by == By::TheOtherUser ? asOtherUser(hold)() : hold();
      }) {
  EXPECT_TRUE(held_.await(kInTime)) << lock;
}

pid_t takenByAChildThatEnds(int file) {
  const pid_t taker = fork();
  // A flock belongs to the open file, which the fork shares, so it outlives the child while the
  // caller keeps `file` open.
  if (taker == 0) _exit(hbarm::lockWholeFile(file) ? 0 : 1);
  int status = 1;
  return waitpid(taker, &status, 0) == taker && status == 0 ? taker : -1;
}

bool returnsInTime(std::function<void()> call) {
  // Shared with the thread, which may still send after this function has given up and returned.
  auto returned = std::make_shared<Signal>();
  std::thread([call = std::move(call), returned] {
    call();
    returned->send();
  }).detach();
  return returned->await(kInTime);
}

hbarm::GiveUp afterWaiting(std::chrono::microseconds span) {
  takePauses();
  // Copies of the returned function add to one total.
  auto waited = std::make_shared<std::chrono::microseconds>(0);
  return [span, waited] {
    for (const auto pause : takePauses()) *waited += pause;
    return *waited >= span;
  };
}

}  // namespace test
