#include "runtime/tracing/interval_timer.h"

#include <atomic>
#include <ctime>

namespace hbarm {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kNanosecondsPerFraction = 1024;

std::atomic<int64_t> startTime;
std::atomic<int64_t> endTime;

int readClock(std::atomic<int64_t>& into) {
  timespec now{};
  // Steady, or a setting of the clock during a call would show as its length.
  const int result = clock_gettime(CLOCK_MONOTONIC, &now);
  into = now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
  return result;
}

}  // namespace

int cvn_start_timer() { return readClock(startTime); }
int cvn_stop_timer() { return readClock(endTime); }

void diff_timer(uint32_t* seconds, uint32_t* fraction) {
  const int64_t interval = endTime - startTime;
  const int64_t nanoseconds = (interval % kNanosecondsPerSecond + kNanosecondsPerSecond) % kNanosecondsPerSecond;
  *seconds = static_cast<uint32_t>((interval - nanoseconds) / kNanosecondsPerSecond);
  *fraction = static_cast<uint32_t>(nanoseconds / kNanosecondsPerFraction);
}

}  // namespace hbarm
