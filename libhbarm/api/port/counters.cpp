#include <hbarm/converged.h>
#include <hbarm/mal/base_t.h>
#include <hbarm/port_statistics.h>

#include "adapter/mailbox/commands.h"
#include "api/port/announced_lock.h"
#include "runtime/registry/board_map.h"

using namespace hbarm;

RM_STATUS CRM_ResetPortStatistics(HBA_NAME wwpn) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  PortLock lock = announcedLock(board);
  if (!lock) return lock.status();
  const RM_STATUS status = ResetPortStatistics(board);
  if (status != RM_STATUS_OK) traceLine(LogBit::Commands, "CRM_ResetPortStatistics: ResetPortStatistics failed ");
  releaseAnnounced(lock);
  return status;
}

RM_STATUS CRM_Clear10GBaseTCounters(HBA_NAME name) {
  MAL_TAG adapter = 0;
  MAL_TAG port = 0;
  if (const RM_STATUS status = CvnGetCNAPortDiscoConfigTags(name, &adapter, &port)) return status;
  return MAL_10GBaseT_ClearCounters(port);
}
