/*
 * Both calls empty the cached entries; only clearing reaches the controller, and its status is
 * returned.
 */
#include "cna/model/event_log.h"

#include <hbarm/mal/controller.h>

namespace hbarm {

RM_STATUS EventLog::RefreshEventLogs() {
  entries.clear();
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS EventLog::ClearEventLogs() {
  entries.clear();
  return MAL_ClearEventLog(adapterTag_);
}

}  // namespace hbarm
