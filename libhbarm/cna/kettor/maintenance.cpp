#include "cna/kettor/maintenance.h"

#include "adapter/identification.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {

bool isSabrelWith(uint32_t board, Feature feature) { return IsSabrel(board) && !boardLacksFeature(board, feature); }

RM_STATUS SetKettorModeForCmd(uint32_t board, uint32_t* portState) {
  const uint32_t adapterIndex = CvnBrdNumToHbaApiBrdNum(board);
  if (adapterIndex == RM_NO_BOARD) return RM_STATUS_ERROR;
  HBA_HANDLE handle = 0;
  if (const RM_STATUS status = OpenLocalAdapter(adapterIndex, &handle); status != RM_STATUS_OK) return status;
  const HbaHandle hba(handle);

  PortLock lock(board);
  if (!lock) return RM_STATUS_ERROR;
  HBA_PORTATTRIBUTES port{};
  const HBA_STATUS read = readPortAttributes(hba.get(), port);
  lock.release();
  if (read != HBA_STATUS_OK && read != HBA_STATUS_ERROR_STALE_DATA) return RM_STATUS_ERROR;

  *portState = port.PortState;
  if (port.PortState == HBA_PORTSTATE_ONLINE) return RM_STATUS_OK;
  return CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_MAINTENANCE);
}

}  // namespace hbarm
