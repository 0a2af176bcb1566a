// Link diagnostics and trunking: the commands of the FCoE subsystem, which Fibre Channel ports take too.
#pragma once

#include <hbarm/diag_results.h>
#include <hbarm/status.h>

namespace hbarm {

inline constexpr uint32_t kEnterLinkDiagState = 5;
inline constexpr uint32_t kLeaveLinkDiagState = 4;

RM_STATUS SC_Perform_FcoeSetLinkDiagState(uint32_t board, uint32_t flags);

enum class DPortMode : uint32_t {
  SetDynamic = 1,  ///< Reads `dynamic`.
  Test = 2,        ///< A clear `enable` starts the test, a set one stops it.
  Query = 3,       ///< Writes both outputs, even when it fails.
};

RM_STATUS SC_Perform_FcoeSetDPortMode(uint32_t board, DPortMode mode, bool enable, uint32_t* enabled = nullptr,
                                      uint32_t* dynamic = nullptr);
/// Fills the record behind its header. RM_STATUS_ERROR_DIAG_IN_PROGRESS while the test runs.
RM_STATUS SC_Perform_FcoeGetDPortResults(uint32_t board, _RM_DIAG_RESULTS_DPORT& results);

RM_STATUS SC_Perform_FCSetTrunkMode(uint32_t board, uint8_t mode);

}  // namespace hbarm
