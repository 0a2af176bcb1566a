#pragma once

#include <map>
#include <optional>
#include <set>

#include "sim/adapter.h"

namespace sim {

/// An adapter's DH-CHAP table, which its ports share.
struct Authentication {
  /// A local and a remote port name.
  using Pair = std::pair<Wwn, Wwn>;

  struct Table {
    std::map<Pair, Data> entries;  ///< 48 bytes each.
    std::map<Pair, Data> secrets;  ///< 280 bytes each.
  };

  Table table;
  std::optional<Table> persisted;
  std::set<Pair> authenticated;
  /// Anything but 0 refuses every request with that status.
  uint32_t refusal = 0;
};

}  // namespace sim
