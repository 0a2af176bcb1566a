#include <hbarm/priorities.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_GetPriorityLevelList(HBA_NAME wwpn, RM_PRIORITY_LEVEL_LIST* list) {
  traceEntry("LRM_GePriorityLevelList");
  return CRM_GetPriorityLevelList(wwpn, list);
}

RM_STATUS LRM_GetQFPAPriorityList(HBA_NAME wwpn, RM_QFPA_PRIORITY_LIST* list) {
  traceEntry();
  return CRM_GetQFPAPriorityList(wwpn, list);
}

RM_STATUS LRM_GetVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping) {
  traceEntry();
  return CRM_GetVMIDMapping(wwpn, mapping);
}

RM_STATUS LRM_UpdateVMIDMapping(HBA_NAME wwpn, RM_VMID_MAPPING* mapping) {
  traceEntry();
  return CRM_UpdateVMIDMapping(wwpn, mapping);
}
