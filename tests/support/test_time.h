// Time as the libraries meet it in a test program, which defines sleep, usleep, select, time, gettimeofday and
// clock_gettime for them: a pause is recorded and cut short, and the clocks can be moved. There are two: the wall clock
// (time, gettimeofday, CLOCK_REALTIME), and the steady clock (CLOCK_MONOTONIC), which only time passing moves. The
// clocks of std::chrono read them through clock_gettime too.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace test {

using namespace std::chrono_literals;

/// The pauses that this thread has asked for since the last call.
std::vector<std::chrono::microseconds> takePauses();

/// True once the thread that makes it has paused for `span` since, as a GiveUp of the libraries asks it at each pause.
std::function<bool()> afterPausing(std::chrono::microseconds span);

/// A pause really lasts its length divided by this: at first 1,000, so that a second takes a millisecond.
void shortenPausesBy(unsigned divisor);

/// Lets every pause, of any thread, move both clocks on by its full length.
void letPausesMoveTheClock();

/// Lets that much time pass: both clocks move on.
void advanceClock(std::chrono::microseconds time);
/// Sets the wall clock forward, or back when `step` is negative, as an administrator or a time service does. The
/// steady clock does not move.
void stepWallClock(std::chrono::microseconds step);
/// Stops both clocks, the wall clock at this moment; from then on only the calls above move them.
void freezeClock(std::time_t moment);

/// Polls until another thread has made `condition` true. False after half a minute of real time.
bool eventually(const std::function<bool()>& condition);

}  // namespace test
