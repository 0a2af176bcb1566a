#include <hbarm/attribute_tags.h>
#include <hbarm/attributes.h>
#include <hbarm/port_link.h>
#include <hlk/driver_info.h>
#include <hlk/fcoe.h>
#include <hlk/status.h>

#include "api/attributes/builders.h"
#include "api/port/announced_lock.h"
#include "api/port/link_down_status.h"
#include "cna/fcoe/port.h"
#include "firmware/download.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

bool isSetToStayDown(uint8_t state) {
  return state == RM_PORT_STATE_DISABLE_PENDING_UP || state == RM_PORT_STATE_DISABLE_PENDING_DOWN ||
         state == RM_PORT_STATE_DISABLED;
}

RM_STATUS switchConvergedFunction(HBA_NAME name, uint8_t enable, uint8_t state, uint8_t& outcome) {
  if ((enable != 0) == (state != RM_PORT_STATE_DISABLED)) return RM_STATUS_OK;
  const RM_STATUS status = CVN_CNA_SetPortEnabled(name, enable);
  if (status == RM_STATUS_OK) outcome = RM_PORT_ENABLED;
  return status;
}

RM_STATUS refuseBootPort(HBA_NAME wwpn) {
  uint8_t boots = 0;
  if (const RM_STATUS status = CRM_isBootEnabled(wwpn, &boots)) return status;
  return boots != 0 ? RM_STATUS_ERROR_BOOT_PORT : RM_STATUS_OK;
}

RM_STATUS storeLinkDown(uint32_t board, bool down) {
  HLK_DRV_INFO info{};
  info.version = HLK_DRV_INFO_VERSION;
  if (HLK_GetDrvInfo(board, &info) != HLK_OK) return RM_STATUS_ERROR_LIBHLK;
  if ((info.featureList & HLK_FEATURE_PERSIST_LINK_DOWN) == 0) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return linkDownStatus(HLK_SetPersistLinkDown(board, down), /*otherwise=*/RM_STATUS_ERROR_LIBHLK);
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS CRM_isBootEnabled(HBA_NAME wwpn, uint8_t* enabled) {
  if (hasFeature(wwpn, Feature::Dravon)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const ScratchList adapter(buildHbaAttributes, wwpn);
  if (adapter.status() == RM_STATUS_OK) *enabled = adapter.u32(RM_ATTR_BOOT_BIOS_STATE) == 1u;
  return adapter.status();
}

RM_STATUS CRM_GetPhysPortState(HBA_NAME wwpn, uint8_t* state) {
  const ScratchList port(buildPortAttributes, wwpn);
  if (port.status() == RM_STATUS_OK) *state = static_cast<uint8_t>(port.u32(RM_ATTR_PHYSICAL_PORT_STATE).value_or(0));
  return port.status();
}

RM_STATUS CRM_SetPortEnabled(HBA_NAME wwpn, int32_t enable, uint8_t* outcome) {
  const auto flag = static_cast<uint8_t>(enable);
  const bool disabling = flag == 0;
  if (lacksFeature(wwpn, Feature::PortDisable)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *outcome = RM_PORT_UNCHANGED;
  uint8_t state = 0;
  if (const RM_STATUS status = CRM_GetPhysPortState(wwpn, &state)) return status;
  if (hasFeature(wwpn, Feature::Dravon)) return switchConvergedFunction(wwpn, flag, state, *outcome);
  if (disabling == isSetToStayDown(state)) return RM_STATUS_OK;

  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (const RM_STATUS status = disabling ? refuseBootPort(wwpn) : RM_STATUS_OK) return status;

  PortLock lock = announcedLock(*board);
  if (!lock) return lock.status();
  const RM_STATUS status = storeLinkDown(*board, disabling);
  if (status == RM_STATUS_OK) {
    // The driver reads the setting only when it starts the port. It is stored, whatever becomes of the reset.
    if (state == RM_PORT_STATE_DISABLED) RMDL_Reset({.board = *board, .controlWord = 1});
    *outcome = disabling ? RM_PORT_DISABLED : RM_PORT_ENABLED;
  }
  traceLine(LogBit::Locks, "CRM_SetPortEnabled: calling releaseHbaSemaphoreByBoardNumber");
  releaseAnnounced(lock);
  return status;
}
