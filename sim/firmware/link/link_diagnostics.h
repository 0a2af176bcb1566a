// The link-diagnostic state and the D_Port test of an SLI-4 port.
#pragma once

#include "sim/firmware/sli_config.h"

namespace sim {

/// `port.part<LinkDiagnostics>()`.
struct LinkDiagnostics {
  struct Phase {
    uint8_t result;
    uint8_t phase;
    bool errors = false;
    uint32_t latencyOrLocalErrors = 0;
    uint32_t remoteErrors = 0;
  };

  bool inDiagnosticState = false;

  bool dynamicDPortSupported = true;
  bool dynamicDPort = true;

  bool testStarted = false;
  size_t busyPolls = 0;  ///< So many requests for the results are answered with "in progress".
  uint8_t overallResult = 1;
  uint32_t roundTripLatency = 420;
  uint32_t linkDistance = 30;
  uint16_t frameSize = 2112;
  uint16_t buffersRequired = 1;
  std::vector<Phase> phases{{1, 1, false, 100}, {1, 2, false, 200}, {1, 3, false, 300}};
};

}  // namespace sim
