#include "mal/diagnostics.h"

#include <hbarm/mal/controller.h>

#include <algorithm>

#include "mal/client/action.h"
#include "runtime/pause.h"

using namespace hbarm::mal;

namespace {

Node diagnosticsOf(MAL_TAG controller) { return Node(controller).object("Diagnostics"); }

/// Empty for a kind that there is not.
Value loopbackText(uint32_t kind) {
  switch (kind) {
    case MAL_LOOPBACK_MAC: return "MacLoopBack";
    case MAL_LOOPBACK_PHY: return "PhyLoopBack";
    case MAL_LOOPBACK_ONE_PORT: return "OnePortLoopBack";
    default: return {};
  }
}

}  // namespace

RM_STATUS MAL_GetDiagnosticsProperties(MAL_TAG controller, uint32_t* isLoopbackSupported) {
  const Node diagnostics = diagnosticsOf(controller);
  diagnostics.flags({MAL_ROW("IsLoopbackSupported", *isLoopbackSupported)}).ignore();
  return diagnostics.status();
}

RM_STATUS MAL_EnterLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort, uint32_t kind) {
  const Value text = loopbackText(kind);
  return Action(diagnosticsOf(controller), "EnterLoopBackMode")
      .require(!text.empty(), RM_STATUS_ERROR_INVALID_VALUE)
      .run({decimal(firstPort), decimal(secondPort), text});
}

RM_STATUS MAL_ExitLoopbackMode(MAL_TAG controller, uint32_t firstPort, uint32_t secondPort) {
  return Action(diagnosticsOf(controller), "ExitLoopBackMode").run({decimal(firstPort), decimal(secondPort)});
}

namespace hbarm {
namespace {

struct SizeRange {
  uint32_t smallest;
  uint32_t largest;
};
constexpr SizeRange kDmaSizes{4, 4096};
constexpr SizeRange kFrameSizes{64, 8192};

constexpr uint32_t kCyclesPerChunk = 4096;
constexpr uint32_t kLinkSettleMicroseconds = 1'000'000;

template <class RunChunk>
RM_STATUS runInChunks(const MAL_DIAG_TEST_PARAMS& test, SizeRange sizes, RunChunk runChunk) {
  if (test.ByteCount < sizes.smallest || test.ByteCount > sizes.largest) return RM_STATUS_ERROR_CNA_MAXIMUM;

  const bool endless = test.NumCycles == 0;
  RM_STATUS lastFailure = RM_STATUS_OK;
  for (uint32_t remaining = endless ? kCyclesPerChunk : test.NumCycles; remaining != 0;) {
    if (__atomic_load_n(&test.RunTest, __ATOMIC_RELAXED) == 0) return kTestStopped;
    const uint32_t cycles = std::min(remaining, kCyclesPerChunk);
    if (!endless) remaining -= cycles;
    if (const RM_STATUS status = runChunk(cycles)) {
      if (test.StopOnErrors != 0) return status;
      lastFailure = status;
    }
  }
  return lastFailure;
}

RM_STATUS addCompletedCycles(const Node& diagnostics, MAL_DIAG_TEST_PARAMS* test) {
  Value cycles;
  const Node read = diagnostics.read("TotalCompleteCycles", cycles.buffer());
  if (read) test->ComplCycles += static_cast<uint32_t>(parseDecimal(cycles));
  return read.status();
}

}  // namespace

RM_STATUS RunOneDmaTest(MAL_TAG controller, uint32_t cycles, MAL_DIAG_TEST_PARAMS* test) {
  const Node diagnostics = diagnosticsOf(controller);
  const RM_STATUS status = Action(diagnostics, "HostToDDRDMATest")
                               .run({textOf(test->TestPattern), decimal(test->ByteCount), decimal(cycles)});
  return status == RM_STATUS_OK ? addCompletedCycles(diagnostics, test) : status;
}

RM_STATUS RunOneNWLoopbackTest(MAL_TAG controller, uint8_t portNumber, uint32_t cycles, MAL_DIAG_TEST_PARAMS* test) {
  const Node diagnostics = diagnosticsOf(controller);
  const Action loopback(diagnostics, "NetworkLoopBackTest");
  if (!loopback) return loopback.status();

  RM_STATUS status = MAL_EnterLoopbackMode(controller, portNumber, portNumber, test->LBTest);
  if (status == RM_STATUS_OK) {
    cvn_usleep(kLinkSettleMicroseconds);
    status = loopback.run({textOf(test->TestPattern), decimal(test->ByteCount), decimal(cycles), decimal(portNumber),
                           decimal(portNumber), loopbackText(test->LBTest)});
  }
  // Also after a failed enter: a port that is left looped back carries no traffic.
  const RM_STATUS exitStatus = MAL_ExitLoopbackMode(controller, portNumber, portNumber);
  if (status != RM_STATUS_OK) return status;
  return exitStatus == RM_STATUS_OK ? addCompletedCycles(diagnostics, test) : exitStatus;
}

RM_STATUS RunZARIDmaTest(MAL_TAG controller, MAL_DIAG_TEST_PARAMS* test) {
  return runInChunks(*test, kDmaSizes, [=](uint32_t cycles) { return RunOneDmaTest(controller, cycles, test); });
}

RM_STATUS RunZARINWLoopbackTest(MAL_TAG controller, uint8_t portNumber, MAL_DIAG_TEST_PARAMS* test) {
  return runInChunks(*test, kFrameSizes,
                     [=](uint32_t cycles) { return RunOneNWLoopbackTest(controller, portNumber, cycles, test); });
}

RM_STATUS RunMDIOSelfTest(MAL_TAG port, uint32_t* result) {
  constexpr uint32_t kNotRun = 1;
  *result = kNotRun;
  return Node(port).then(MAL_10GBaseT_SelfTest).then(MAL_10GBaseT_GetSelfTestResult, result).status();
}

RM_STATUS RunTDRTest(MAL_TAG port, MAL_TDR_RESULT* result) {
  return Node(port).then(MAL_10GBaseT_RunTDR).then(MAL_10GBaseT_GetTDRResult, result).status();
}

}  // namespace hbarm
