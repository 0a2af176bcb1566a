#include <hbarm/port_link.h>
#include <hlk/driver_info.h>
#include <hlk/fcoe.h>
#include <hlk/status.h>

#include "adapter/sli/commands.h"
#include "api/port/link_down_status.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"

using namespace hbarm;

RM_STATUS CRM_GetLinkInfo(uint32_t board, uint8_t* linkState) {
  HLK_LINK_INFO link{};
  if (const uint32_t status = HLK_GetLinkInfo(board, &link)) {
    traceLine(LogBit::Errors, "CRM_GetLinkInfo: returned status = %d, linkInfo.a_linkState = %d.\n", status,
              link.a_linkState);
    return RM_STATUS_ERROR;
  }
  *linkState = link.a_linkState;
  return RM_STATUS_OK;
}

RM_STATUS CRM_GetPersistLinkDownCfg(uint32_t board, uint8_t* heldDown) {
  uint16_t down = 0;
  if (const uint32_t status = HLK_GetPersistLinkDown(board, &down)) {
    traceLine(LogBit::Errors, "CRM_GetPersistLinkDown: returned status = %d, linkDown = %d.\n", status, down);
    return linkDownStatus(status, /*otherwise=*/RM_STATUS_ERROR);
  }
  *heldDown = down != 0;
  return RM_STATUS_OK;
}

RM_STATUS CRM_SetForcedLinkSpeed(HBA_NAME wwpn, int32_t linkCode) {
  return SC_CommonSetFeature(CvnGetBoardNumber(wwpn), SliFeature::ForcedLinkSpeed, bytesOf(linkCode));
}
