#pragma once

#include <hbarm/mal/controller.h>

namespace hbarm {

/// Runs the erase action of a controller, port or NIC function. It takes effect at the next start, so success is
/// reported as RM_STATUS_ERROR_REBOOT_REQUIRED.
inline RM_STATUS eraseForNextStart(MAL_TAG node, const char* action) {
  const RM_STATUS status = MAL_EraseConfig(node, action, 0);
  return status == RM_STATUS_OK ? RM_STATUS_ERROR_REBOOT_REQUIRED : status;
}

}  // namespace hbarm
