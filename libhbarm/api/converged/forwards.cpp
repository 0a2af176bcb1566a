// Converged operations that another layer carries out whole.
#include <hbarm/converged_settings.h>
#include <hbarm/mal/controller.h>
#include <hbarm/mal/paths.h>
#include <hbarm/nic.h>

#include "cna/port_tags.h"
#include "runtime/entry_trace.h"

using namespace hbarm;

RM_STATUS CRM_GetSriovVfAddrList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list) {
  traceEntry();
  return CRM_GetNicSriovVfAddrList(name, list);
}

RM_STATUS CRM_GetSriovVfProps(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties) {
  traceEntry();
  return CRM_GetNicSriovVfProps(name, mac, properties);
}

uint32_t CRM_RunningInVM() {
  traceEntry();
  return CRM_GetNicRunninInVM();
}

RM_STATUS CRM_GetZariPropValFromPath(char* path, char* value, uint32_t* length, uint32_t* lastCode) {
  traceEntry();
  return MAL_GetPropValFromPath(path, value, length, lastCode);
}

RM_STATUS CRM_SetZariPropValFromPath(char* path, const char* value, uint32_t length, uint32_t* lastCode) {
  traceEntry();
  return MAL_SetPropValFromPath(path, value, length, lastCode);
}

RM_STATUS CRM_DoZariActionFromPath(char* path, uint32_t count, char** arguments, uint32_t* actionStatus) {
  traceEntry();
  return MAL_DoActionFromPath(path, count, arguments, actionStatus);
}

RM_STATUS CRM_RunFwCli(HBA_NAME name, const char* first, const char* second) {
  traceEntry();
  const PortTags tags(name);
  return tags ? MAL_Run_FwCli(tags.controller, first, second) : tags.status;
}
