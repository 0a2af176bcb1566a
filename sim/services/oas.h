#pragma once

#include <map>
#include <tuple>

#include "sim/adapter.h"

namespace sim {

/// A port's OAS rules. The driver takes a rule for any names; it lists every LUN of a pair, enabled or not.
struct Oas {
  /// The priorities of the enabled LUNs, by initiator, target and LUN number.
  std::map<std::tuple<Wwn, Wwn, uint64_t>, uint8_t> enabled;
  int32_t version = 1;
  bool switchedOn = true;
};

}  // namespace sim
