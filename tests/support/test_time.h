// Time as the libraries meet it in a test program, which defines sleep, usleep, select, time, gettimeofday and
// clock_gettime for them: a pause is recorded and cut short, and the clock can be moved.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace test {

using namespace std::chrono_literals;

/// The pauses that this thread has asked for since the last call.
std::vector<std::chrono::microseconds> takePauses();

/// A pause really lasts its length divided by this: at first 1,000, so that a second takes a millisecond.
void shortenPausesBy(unsigned divisor);

/// Lets every pause, of any thread, move the wall clock on by its full length.
void letPausesMoveTheClock();

void advanceClock(std::chrono::microseconds time);
/// Stops the wall clock at this moment; from then on only the two calls above move it.
void freezeClock(std::time_t moment);

/// Polls until another thread has made `condition` true. False after half a minute of real time.
bool eventually(const std::function<bool()>& condition);

}  // namespace test
