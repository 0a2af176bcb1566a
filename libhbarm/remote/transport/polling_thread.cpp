#include "remote/transport/polling_thread.h"

#include <exception>

#include "runtime/pause.h"
#include "runtime/threads/signal_mask.h"

namespace hbarm {

bool PollingThread::start(Pass pass) try {
  running_ = true;
  const SignalsBlocked forTheWorker;
  thread_ = std::thread([this, pass] {
    while (running_) pass(*this);
  });
  return true;
} catch (const std::exception&) {
  running_ = false;
  return false;
}

void PollingThread::stop() {
  running_ = false;
  if (!thread_.joinable()) return;
  // The agent's callback may end the process, and so get here on the very thread.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void pauseBetweenPasses() { cvn_usleep(10 * kMillisecond); }

}  // namespace hbarm
