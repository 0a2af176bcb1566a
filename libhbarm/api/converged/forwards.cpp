// Converged operations that another layer carries out whole.
#include <hbarm/converged_settings.h>
#include <hbarm/mal/controller.h>
#include <hbarm/nic.h>

#include "cna/port_tags.h"
#include "runtime/tracing/entry_trace.h"

using namespace hbarm;

RM_STATUS CRM_GetSriovVfAddrList(HBA_NAME name, RM_SRIOV_VF_ADDR_LIST* list) {
  traceEntry();
  return CRM_GetNicSriovVfAddrList(name, list);
}

RM_STATUS CRM_GetSriovVfProps(HBA_NAME name, uint64_t mac, RM_SRIOV_VF_PROPS* properties) {
  traceEntry();
  return CRM_GetNicSriovVfProps(name, mac, properties);
}

RM_STATUS CRM_RunFwCli(HBA_NAME name, const char* first, const char* second) {
  traceEntry();
  const PortTags tags(name);
  return tags ? MAL_Run_FwCli(tags.controller, first, second) : tags.status;
}
