#pragma once

#include "adapter/identification.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {

/// How a board's regions, NV parameters and boot switch are reached.
enum class BoardClass {
  Dravon,          ///< Regions through the driver's SLI-4 calls; no NV parameters and no switch.
  BrevikOrFennix,  ///< The same for regions; the rest by SLI-4 commands.
  Older,           ///< Everything by mailbox.
};

inline BoardClass classOf(uint32_t board) {
  if (IsDravonUsingBoardNum(board)) return BoardClass::Dravon;
  return isBrevikFC(board) || isFennix(board) ? BoardClass::BrevikOrFennix : BoardClass::Older;
}

}  // namespace hbarm
