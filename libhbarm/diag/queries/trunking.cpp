/*
 * Answers 1 when the board has the trunking feature and the driver reports at least one member
 * link, and 0 otherwise, a failed driver call included.
 */
#include <hbarm/diag_queries.h>
#include <hlk/module.h>
#include <hlk/status.h>

#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

using namespace hbarm;

uint32_t IsTrunkingEnabled(uint32_t board) {
  if (!boardHasFeature(board, Feature::Trunking)) return 0;
  HLK_TRUNK_INFO trunk{};
  if (HLK_GetTrunkInfo(board, &trunk) != HLK_OK || (trunk.links & HLK_TRUNK_MEMBERS) == 0) return 0;
  traceLine(LogBit::Commands, "\nIsTrunkingEnabled: trunking is enabled");
  return 1;
}
