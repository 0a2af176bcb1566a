#include "support/test_time.h"

#include <dlfcn.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <utility>

namespace test {
namespace {

using std::chrono::microseconds;

std::atomic<unsigned> pauseDivisor = 1000;
std::atomic<bool> pausesMoveClock;
std::atomic<bool> clockFrozen;
std::atomic<int64_t> clockOffset;  // In microseconds; while the clock is frozen, the time itself.

// Of fixed size and without a destructor, as workers pause for ever and may be cancelled.
thread_local std::array<microseconds, 1024> pauses;
thread_local size_t pauseCount;

template <class Function>
Function* original(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

int reallySleep(microseconds time) {
  const timespec length{time.count() / 1'000'000, time.count() % 1'000'000 * 1000};
  return nanosleep(&length, nullptr);
}

int pause(microseconds time) {
  if (pauseCount < pauses.size()) pauses[pauseCount++] = time;
  if (pausesMoveClock.load(std::memory_order_relaxed)) advanceClock(time);
  const microseconds shortened = time / pauseDivisor.load(std::memory_order_relaxed);
  return shortened.count() != 0 ? reallySleep(shortened) : 0;
}

int readRealClock(clockid_t clock, timespec* now) {
  static auto* const read = original<int(clockid_t, timespec*)>("clock_gettime");
  return read(clock, now);
}

timespec wallClock() {
  timespec now{};
  if (!clockFrozen.load(std::memory_order_relaxed)) readRealClock(CLOCK_REALTIME, &now);
  const int64_t time = now.tv_sec * 1'000'000 + now.tv_nsec / 1000 + clockOffset.load(std::memory_order_relaxed);
  return {time / 1'000'000, time % 1'000'000 * 1000};
}

}  // namespace

std::vector<microseconds> takePauses() { return {pauses.begin(), pauses.begin() + std::exchange(pauseCount, 0)}; }

void shortenPausesBy(unsigned divisor) { pauseDivisor = divisor; }

void letPausesMoveTheClock() { pausesMoveClock = true; }

void advanceClock(microseconds time) { clockOffset.fetch_add(time.count(), std::memory_order_relaxed); }

void freezeClock(std::time_t moment) {
  clockOffset = moment * 1'000'000;
  clockFrozen = true;
}

bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    reallySleep(500us);
  }
  return true;
}

}  // namespace test

unsigned sleep(unsigned seconds) { return test::pause(std::chrono::seconds(seconds)) == 0 ? 0 : 1; }

int usleep(useconds_t time) { return test::pause(std::chrono::microseconds(time)); }

int select(int count, fd_set* readable, fd_set* writable, fd_set* failed, timeval* timeout) {
  if (count == 0 && timeout != nullptr) {
    return test::pause(std::chrono::seconds(timeout->tv_sec) + std::chrono::microseconds(timeout->tv_usec));
  }
  static auto* const wait = test::original<decltype(select)>("select");
  return wait(count, readable, writable, failed, timeout);
}

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  if (clock != CLOCK_REALTIME) return test::readRealClock(clock, now);
  *now = test::wallClock();
  return 0;
}

int gettimeofday(timeval* now, void* /*zone*/) noexcept {
  const timespec clock = test::wallClock();
  *now = {clock.tv_sec, clock.tv_nsec / 1000};
  return 0;
}

time_t time(time_t* now) noexcept {
  const time_t seconds = test::wallClock().tv_sec;
  if (now != nullptr) *now = seconds;
  return seconds;
}
