/*
 * Tells from the driver's trunk record whether a board's port is trunked and where its member
 * links start; a driver call that fails counts as no trunk.
 */
#include "diag/queries/trunk_links.h"

#include <hlk/module.h>
#include <hlk/status.h>

#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

/// None when the driver does not tell.
uint32_t trunkMembers(uint32_t board) {
  HLK_TRUNK_INFO trunk{};
  return HLK_GetTrunkInfo(board, &trunk) == HLK_OK ? trunk.links & HLK_TRUNK_MEMBERS : 0;
}

}  // namespace

bool IsTrunkingEnabled(uint32_t board) {
  HBA_NAME wwpn{};
  if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK || !hasFeature(wwpn, Feature::Trunking) || trunkMembers(board) == 0)
    return false;
  traceLine(LogBit::Commands, "\nIsTrunkingEnabled: trunking is enabled");
  return true;
}

uint32_t trunkLinkOffset(const HBA_NAME& wwpn) {
  constexpr uint32_t kLinksTwoAndThree = 0xC0;
  // Members 0xC0 give 2, so link 1 of the port's trunk is link 3 of the adapter; other masks, or
  // none, give 0.
  return trunkMembers(CvnGetBoardNumber(wwpn)) == kLinksTwoAndThree ? 2 : 0;
}

}  // namespace hbarm
