/*
 * Replaces the C library's sleeping and clock calls for the whole program. Pauses go through
 * pause(), which records them per thread and may move the clocks; clock reads add an offset to the
 * real time, or return the offset alone while frozen. The test's own waits bypass both.
 */
#include "support/test_time.h"

#include <dlfcn.h>
#include <sys/select.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>
#include <utility>

namespace test {
namespace {

using std::chrono::microseconds;

std::atomic<unsigned> pauseDivisor = 1000;
std::atomic<bool> pausesMoveClock;
std::atomic<bool> clockFrozen;
// In microseconds; while the clocks are frozen, the times themselves.
std::atomic<int64_t> wallOffset;
std::atomic<int64_t> steadyOffset;

// Of fixed size and without a destructor, as workers pause for ever and may be cancelled.
thread_local std::array<microseconds, 1024> pauses;
thread_local size_t pauseCount;

// RTLD_NEXT skips this program's definition and finds the library's; a plain call would come back
// to the replacement.
template <class Function>
Function* original(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// nanosleep is not replaced, so this sleep is neither recorded nor shortened.
int reallySleep(microseconds time) {
  const timespec length{time.count() / 1'000'000, time.count() % 1'000'000 * 1000};
  return nanosleep(&length, nullptr);
}

int pause(microseconds time) {
  // Past 1024 pauses, further ones go unrecorded until takePauses empties the list, but still move
  // the clock and sleep.
  if (pauseCount < pauses.size()) pauses[pauseCount++] = time;
  if (pausesMoveClock.load(std::memory_order_relaxed)) advanceClock(time);
  const microseconds shortened = time / pauseDivisor.load(std::memory_order_relaxed);
  // The division rounds down: with a divisor of 1000, a pause of 999 microseconds does not sleep
  // at all.
  return shortened.count() != 0 ? reallySleep(shortened) : 0;
}

int readRealClock(clockid_t clock, timespec* now) {
  static auto* const read = original<int(clockid_t, timespec*)>("clock_gettime");
  return read(clock, now);
}

int64_t microsecondsOf(const timespec& time) { return time.tv_sec * 1'000'000 + time.tv_nsec / 1000; }

timespec readClock(clockid_t real, const std::atomic<int64_t>& offset) {
  timespec now{};
  // While frozen, `now` stays zero, so the offset alone is the time.
  if (!clockFrozen.load(std::memory_order_relaxed)) readRealClock(real, &now);
  const int64_t time = microsecondsOf(now) + offset.load(std::memory_order_relaxed);
  return {time / 1'000'000, time % 1'000'000 * 1000};
}

timespec wallClock() { return readClock(CLOCK_REALTIME, wallOffset); }

timespec steadyClock() { return readClock(CLOCK_MONOTONIC, steadyOffset); }

/// Unmoved, for the test's own waits.
std::chrono::microseconds realSteadyTime() {
  timespec now{};
  readRealClock(CLOCK_MONOTONIC, &now);
  return microseconds(microsecondsOf(now));
}

}  // namespace

std::vector<microseconds> takePauses() { return {pauses.begin(), pauses.begin() + std::exchange(pauseCount, 0)}; }

std::function<bool()> afterPausing(microseconds span) {
  takePauses();
  // Shared by its copies, which may each be asked.
  auto waited = std::make_shared<microseconds>(0);
  return [span, waited] {
    // takePauses empties the list, so no pause counts twice. With a span of 1 s, pauses of 600 ms
    // and 500 ms make it true at the second.
    for (const microseconds pause : takePauses()) *waited += pause;
    return *waited >= span;
  };
}

void shortenPausesBy(unsigned divisor) { pauseDivisor = divisor; }

void letPausesMoveTheClock() { pausesMoveClock = true; }

void advanceClock(microseconds time) {
  wallOffset.fetch_add(time.count(), std::memory_order_relaxed);
  steadyOffset.fetch_add(time.count(), std::memory_order_relaxed);
}

void stepWallClock(microseconds step) { wallOffset.fetch_add(step.count(), std::memory_order_relaxed); }

void freezeClock(std::time_t moment) {
  // Turns the steady offset into the time it shows now, so that clock stops without a jump. Frozen
  // again, it keeps its value and just the wall clock is set.
  if (!clockFrozen) steadyOffset = microsecondsOf(steadyClock());
  wallOffset = moment * 1'000'000;
  clockFrozen = true;
}

bool eventually(const std::function<bool()>& condition) {
  // Measured in real time, as a frozen clock would never reach the deadline and a moved one could
  // pass it at once.
  const auto deadline = realSteadyTime() + 30s;
  while (!condition()) {
    if (realSteadyTime() > deadline) return false;
    reallySleep(500us);
  }
  return true;
}

}  // namespace test

unsigned sleep(unsigned seconds) { return test::pause(std::chrono::seconds(seconds)) == 0 ? 0 : 1; }

int usleep(useconds_t time) { return test::pause(std::chrono::microseconds(time)); }

int select(int count, fd_set* readable, fd_set* writable, fd_set* failed, timeval* timeout) {
  // With no descriptors to watch, select is just a pause; other calls go to the real one and last
  // their full time.
  if (count == 0 && timeout != nullptr) {
    return test::pause(std::chrono::seconds(timeout->tv_sec) + std::chrono::microseconds(timeout->tv_usec));
  }
  static auto* const wait = test::original<decltype(select)>("select");
  return wait(count, readable, writable, failed, timeout);
}

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  if (clock == CLOCK_REALTIME) {
    *now = test::wallClock();
  } else if (clock == CLOCK_MONOTONIC) {
    *now = test::steadyClock();
  } else {
    // Other clocks, such as those of processor time, are neither moved nor frozen.
    return test::readRealClock(clock, now);
  }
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
