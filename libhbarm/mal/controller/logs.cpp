// The controller's event log and its firmware trace, the FAT data.
#include <hbarm/mal/controller.h>

#include "mal/client/action.h"

using namespace hbarm::mal;

namespace {

RM_STATUS refreshEventLog(MAL_TAG log) { return Action(Node(log), "RefreshEventLog").run(); }

}  // namespace

RM_STATUS MAL_GetEventLogEntry(MAL_TAG controller, uint32_t index, MAL_EVENT_LOG_ENTRY* entry) {
  Node log = Node(controller).object("EventLog");
  if (index == 0) log = log.then(refreshEventLog);
  return log.instance("EventLogEntry", index)
      .texts({MAL_FIELD(entry, Severity), MAL_FIELD(entry, Description)})
      .ints({MAL_FIELD(entry, SequenceNumber), MAL_FIELD(entry, TimeStamp), MAL_FIELD(entry, ErrorCode)})
      .status();
}

RM_STATUS MAL_ClearEventLog(MAL_TAG controller) {
  return Action(Node(controller).object("EventLog").then(refreshEventLog), "ClearEventLog").run();
}

RM_STATUS MAL_GetFatData(MAL_TAG controller, const char* fileName) {
  const Node fat = Node(controller).object("FATData");
  uint32_t valid = MAL_UNKNOWN;
  if (fat.flags({MAL_ROW("FATDataValid", valid)}) && valid == MAL_OFF) return RM_STATUS_ERROR_NO_FAT_DATA;
  return Action(fat, "RetrieveFATData").run({fileName});
}

RM_STATUS MAL_ClearFatData(MAL_TAG controller) {
  return Action(Node(controller).object("FATData"), "ClearFATData").run();
}
