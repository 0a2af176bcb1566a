// What the switch's management server tells about the fabric: its priority levels and the routes through it.
#pragma once

#include <optional>

#include "sim/memory.h"

namespace sim {

/// `host().part<ManagementServer>()`.
struct ManagementServer {
  struct Hop {
    Wwn switchName;
    uint32_t domain;
    Wwn ingress;
    uint32_t ingressNumber;
    Wwn egress;
    uint32_t egressNumber;
  };
  struct Reject {
    uint8_t reason;
    uint8_t explanation = 0;
  };

  bool levelsEnabled = true;
  std::vector<uint16_t> levels{1, 3, 5};

  /// To any port of the fabric; a trace to another name ends with route status 5.
  std::vector<Hop> route{{0x1000025357000001, 1, 0x2001025357000001, 1, 0x200F025357000001, 15},
                         {0x1000025357000002, 2, 0x200E025357000002, 14, 0x2004025357000002, 4}};
  uint32_t routeStatus = 0;
  std::vector<uint32_t> traceTokens;  ///< Of the traces that were asked for.

  std::optional<Reject> reject;  ///< Answers both commands.
  std::optional<Data> response;  ///< A faulty switch: this whole frame answers both.
};

}  // namespace sim
