#pragma once

#include "sim/driver/driver.h"

namespace sim {

/// Counts a request against the faults that match it, by their `after` and `times`, and returns the first that is due.
template <class Scripted, class Matches>
const Scripted* takeDueFault(std::vector<Scripted>& faults, Matches matches) {
  for (Scripted& fault : faults) {
    if (fault.times == 0 || !matches(fault)) continue;
    if (fault.after != 0) {
      --fault.after;
      continue;
    }
    if (fault.times != kAlways) --fault.times;
    return &fault;
  }
  return nullptr;
}

}  // namespace sim
