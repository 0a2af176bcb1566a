#pragma once

#include <hbarm/status.h>
#include <hlk/fcoe.h>

#include "base/status_map.h"

namespace hbarm {

/// What becomes of libhlk's answer about the setting that keeps a port down.
constexpr RM_STATUS linkDownStatus(uint32_t answer, RM_STATUS otherwise) {
  constexpr uint32_t kBadState = 4;
  return StatusMap{{{HLK_OK, RM_STATUS_OK},
                    {HLK_NOT_SUPPORTED, RM_STATUS_ERROR_NOT_SUPPORTED},
                    {HLK_FCOE_NO_RECORD, RM_STATUS_ERROR_INVALID_HANDLE},
                    {kBadState, RM_STATUS_ERROR_INVALID_STATE}},
                   otherwise}(answer);
}

}  // namespace hbarm
