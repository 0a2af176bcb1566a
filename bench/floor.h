// The floor of a request: the driver calls that it makes, replayed straight into libvmkmgmt.
#pragma once

#include "bench/bench.h"

namespace bench {

struct Request {
  std::string name;
  double mostRatio;  ///< The target, as a multiple of the floor.
  std::function<bool()> run;
  std::function<void()> prepare = [] {};   ///< Before each run and each replay, and timed with neither.
  std::function<void()> fileWork = [] {};  ///< Reading and writing that counts towards the floor.
};

/// Times the request and its floor by turns, and reports the ratio of their medians.
void compareWithFloor(benchmark::State& state, const Request& request);

}  // namespace bench
