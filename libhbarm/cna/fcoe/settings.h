#pragma once

#include <hbarm/fcoe.h>

namespace hbarm {

// The workers behind the LRM_CNA_FCOE_ calls. They take no lock.
RM_STATUS CVN_CNA_FCOE_GetFIPParams(HBA_NAME wwpn, RM_FCOE_FIP_PARAMS* params);
RM_STATUS CVN_CNA_FCOE_SetFIPParams(HBA_NAME wwpn, const RM_FCOE_FIP_PARAMS* params);
RM_STATUS CVN_CNA_FCOE_GetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list);
RM_STATUS CVN_CNA_FCOE_SetFCFConnectList(HBA_NAME wwpn, RM_FCOE_FCF_CONNECT_LIST* list);
RM_STATUS CVN_CNA_FCOE_GetFcfList(HBA_NAME wwpn, RM_FCOE_FCF_LIST* list);

}  // namespace hbarm
