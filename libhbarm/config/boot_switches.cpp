#include "config/boot_switches.h"

#include <hbarm/nic.h>

#include "adapter/identification.h"
#include "adapter/mailbox/load_list.h"
#include "adapter/mailbox/program_id.h"
#include "adapter/mailbox/wakeup.h"
#include "adapter/sli/commands.h"
#include "adapter/sli/profile.h"
#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

RM_STATUS setBootConfiguration(uint32_t board, uint32_t flags) {
  const uint8_t wanted = flags & RM_BOOT_BIOS_ENABLE;
  uint8_t current = 0;
  if (const RM_STATUS status = SC_PerformCommonGetBootConfig(board, current)) return status;
  if (current == wanted) return RM_STATUS_OK;
  if (const RM_STATUS status = SC_PerformCommonSetBootConfig(board, wanted)) return status;
  return SC_SetXROMPresentation(board, static_cast<uint8_t>(flags));
}

RM_STATUS wakeUpWithBootBios(uint32_t board) {
  RM_WAKEUP_REGION wakeup{};
  if (ReadWakeupParms(board, wakeup) != RM_STATUS_OK) return RM_STATUS_ERROR_READ_WAKEUP_PARMS;
  RM_BOOT_BIOS_LIST list;
  const uint32_t state = IsBootBiosEnabled(board, list);
  if (state == kBootBiosActive) return RM_STATUS_OK;
  if (state == kBootBiosAbsent) return RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT;
  for (const RM_BOOT_BIOS_LIST::Entry& program : list.programs()) {
    if (programType(program.id) != BOOT_BIOS || program.active != 0) continue;
    return UpdateWakeupParms(board, program.id) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_UPDATE_WAKEUP_PARMS;
  }
  return RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT;
}

RM_STATUS switchBootBios(uint32_t board, uint32_t flags) {
  if (isBrevikFC(board) || isFennix(board) || isBrevikCnaUsingBoardNum(board))
    return setBootConfiguration(board, flags);
  if ((flags & RM_BOOT_BIOS_ENABLE) != 0) return wakeUpWithBootBios(board);
  return DisableBootBios(board) == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR_DISABLE_BOOT_BIOS;
}

}  // namespace

RM_STATUS SetBootBiosState(HBA_NAME wwpn, uint32_t flags) {
  if (hasFeature(wwpn, Feature::Nic)) return CRM_NIC_SetBootEnabled(wwpn, (flags & RM_BOOT_BIOS_ENABLE) != 0);
  const auto board = boardOf(wwpn);
  if (!board) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (lacksFeature(wwpn, Feature::BootFromSan) || lacksFeature(wwpn, Feature::EnableBfs)) {
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  if (IsTargetModeUsingBoardNum(*board) != 0) return RM_STATUS_ERROR_TARGET_MODE;

  traceLine(LogBit::Locks, "SetBootBiosState: calling acquireHbaSemaphore: ");
  const PortLock lock(wwpn);
  if (!lock) {
    traceLine(LogBit::Locks, "SetBootBiosState: acquireHbaSemaphore failed ");
    return RM_STATUS_ERROR_BUSY;
  }
  const RM_STATUS status = switchBootBios(*board, flags);
  traceLine(LogBit::Locks, "SetBootBiosState: calling releaseHbaSemaphore: ");
  return status;
}

RM_STATUS SetNetbootParams(HBA_NAME wwpn, uint32_t state, const char* method) {
  if (hasFeature(wwpn, Feature::Nic)) return CRM_NIC_SetNetbootParams(wwpn, state, method);
  uint32_t converged = 0;
  const RM_STATUS status = _IntGetHBAFeature(wwpn, Feature::BrevikCna, &converged);
  return status == RM_STATUS_OK && converged == kFeaturePresent ? CRM_NIC_SetNetbootParams(wwpn, state, method)
                                                                : status;
}

}  // namespace hbarm
