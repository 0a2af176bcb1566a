// The tests of a Fibre Channel port, as a worker runs them: all but the trace route under the port's long-task lock.
// The outcome is what they write into the record. Each answers RM_STATUS_ERROR_DIAG_IN_PROGRESS, and fails its test,
// when its kind runs on the board already.
#pragma once

#include "diag/procedures/cycles.h"
#include "diag/procedures/statistics.h"

namespace hbarm {

/// A TrunkLink in the record selects one link of a trunk, for which no statistics are captured.
RM_STATUS Diag_RunLoopbackTest(uint32_t board, bool internal, const CyclePlan& plan, rm_diag_results& results,
                               uint32_t statisticsMode = RM_DIAG_STATS_NONE, PortCounters* counters = nullptr);

RM_STATUS Diag_RunEchoTest(uint32_t board, const HBA_NAME& target, const CyclePlan& plan, rm_diag_results& results);

RM_STATUS Diag_RunPCILoopbackTest(uint32_t board, const CyclePlan& plan, rm_diag_results& results);

RM_STATUS Diag_RunPostTest(uint32_t board, rm_diag_results& results);

RM_STATUS Diag_RunFTRTest(uint32_t board, const HBA_NAME& target, uint32_t token, rm_diag_results& results,
                          _RM_DiagResultsFTR& route);

/// Starts the test on the adapter. When that succeeds the board stays marked until the results are collected.
RM_STATUS Diag_RunDPortTest(uint32_t board, _RM_DIAG_RESULTS_DPORT& record);

/// Ends D_Port mode. Always succeeds.
RM_STATUS Diag_CancelDPortTest(uint32_t board);

}  // namespace hbarm
