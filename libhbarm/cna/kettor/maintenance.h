// Who may be sent a Kettor command, and in which mode.
#pragma once

#include <hbarm/kettor_commands.h>

#include "base/scope_exit.h"
#include "runtime/registry/feature_tags.h"

namespace hbarm {

/// A Sabrel board of which the feature model does not say that it lacks the feature.
bool isSabrelWith(uint32_t board, Feature feature);

/// Puts the ASIC into maintenance mode unless the board's port is online, and tells the port's state. It takes the port
/// lock, so the caller must not hold it.
RM_STATUS SetKettorModeForCmd(uint32_t board, uint32_t* portState);

/// Runs `operation` in the mode that settings need, and returns the ASIC to normal if it had to leave it.
template <class Operation>
RM_STATUS inMaintenance(uint32_t board, Operation operation) {
  uint32_t portState = HBA_PORTSTATE_UNKNOWN;
  if (const RM_STATUS status = SetKettorModeForCmd(board, &portState); status != RM_STATUS_OK) return status;
  const ScopeExit backToNormal([&] {
    if (portState != HBA_PORTSTATE_ONLINE) CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_NORMAL);
  });
  return operation();
}

}  // namespace hbarm
