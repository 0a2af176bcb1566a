/*
 * Starts a thread that signals the target until the destructor sets calm_ and joins it. The
 * handler is installed before the thread starts, since SIGALRM would otherwise end the process.
 */
#include "support/signal_storm.h"

namespace test {
namespace {

std::atomic<unsigned> sentSignals;

void ignore(int /*signal*/) {}

}  // namespace

SignalStorm::SignalStorm(pthread_t target, std::chrono::microseconds interval) {
  struct sigaction action {};
  action.sa_handler = ignore;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // No SA_RESTART: an interrupted call returns EINTR.
  sigaction(SIGALRM, &action, nullptr);
  sender_ = std::thread([this, target, interval] {
    while (!calm_.load()) {
      // Counts a signal only when pthread_kill accepted it.
      if (pthread_kill(target, SIGALRM) == 0) sentSignals.fetch_add(1);
      std::this_thread::sleep_for(interval);
    }
  });
}

SignalStorm::~SignalStorm() {
  calm_ = true;
  sender_.join();
}

unsigned SignalStorm::sent() { return sentSignals.load(); }

}  // namespace test
