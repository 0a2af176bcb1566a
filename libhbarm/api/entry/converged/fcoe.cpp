#include <hbarm/fcoe.h>

#include "api/entry/frame.h"
#include "cna/fcoe/settings.h"

using namespace hbarm;

RM_STATUS LRM_CNA_FCOE_GetFIPParams(HBA_NAME wwpn, RM_FCOE_FIP_PARAMS* params) {
  traceEntry();
  return CVN_CNA_FCOE_GetFIPParams(wwpn, params);
}

RM_STATUS LRM_CNA_FCOE_SetFIPParams(HBA_NAME wwpn, const RM_FCOE_FIP_PARAMS* params) {
  traceEntry();
  return CVN_CNA_FCOE_SetFIPParams(wwpn, params);
}

RM_STATUS LRM_CNA_FCOE_GetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list) {
  traceEntry();
  return CVN_CNA_FCOE_GetFCFConnectList(wwpn, list);
}

RM_STATUS LRM_CNA_FCOE_SetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list) {
  traceEntry();
  return CVN_CNA_FCOE_SetFCFConnectList(wwpn, list);
}

RM_STATUS LRM_CNA_FCOE_GetFcfList(HBA_NAME wwpn, RM_FCOE_FCF_LIST* list) {
  traceEntry();
  return CVN_CNA_FCOE_GetFcfList(wwpn, list);
}
