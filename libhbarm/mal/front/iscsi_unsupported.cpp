#include <hbarm/iscsi.h>
#include <hbarm/iscsi_unsupported.h>

#include "mal/front/function_tags.h"
#include "mal/front/iscsi_lookup.h"

namespace {
constexpr RM_STATUS kAnswer = RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS CRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetSendTargetPortals(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_AddSendTargetPortal(HBA_NAME, void*, uint8_t, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_RemoveSendTargetPortal(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetTargetProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetTargetProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME, void*, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME, void*, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetTargets(HBA_NAME, uint8_t, void*, uint32_t, uint32_t) { return kAnswer; }
RM_STATUS CRM_iSCSI_AddTarget(HBA_NAME, uint8_t, uint8_t, void*, void*, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_RemoveTarget(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetTargetPortals(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetTargetPortalProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_TargetLogin(HBA_NAME, void*, uint8_t, void*, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_TargetLogout(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetSessions(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetSessionInfo(HBA_NAME, void*, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetLuns(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetInitiatorProperties(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetInitiatorProperties(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetPortStatistics(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_GetNetworkProperties(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_SetNetworkProperties(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ping(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_GetQoS(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_SetQoS(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_GetARPTable(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_AddARPTableEntry(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_DeleteARPTableEntry(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_GetRouteTable(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_AddRouteTableEntry(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_Ini_DeleteRouteTableEntry(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetiSNSServers(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_AddiSNSServer(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_RemoveiSNSServer(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetiSNSState(HBA_NAME, uint8_t) { return kAnswer; }
RM_STATUS CRM_iSCSI_GetiSNSState(HBA_NAME, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME) { return kAnswer; }
RM_STATUS CRM_AddTargetPortalToTarget(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS iSCSI_isTargetConnected(HBA_NAME, void*, void*) { return kAnswer; }
RM_STATUS CRM_iSCSI_isBootEnabled(HBA_NAME, uint8_t*) { return kAnswer; }
RM_STATUS CRM_iSCSI_SetBootBiosEnabled(HBA_NAME, uint32_t) { return kAnswer; }
RM_STATUS hbarm::iSCSI_getTargetTag(MAL_TAG, const void*, MAL_TARGET_PROPERTIES*, MAL_TAG*) { return kAnswer; }
RM_STATUS hbarm::iSCSI_getSessionTag(MAL_TAG, const void*, MAL_SESSION_PROPERTIES*, MAL_TAG*) { return kAnswer; }

RM_STATUS CRM_iSCSI_GetLunProperties(HBA_NAME, void*, uint32_t, void*) {
  hbarm::iSCSI_WriteDebugLog("CRM_iSCSI_GetLunProperties has not been implemented yet.");
  return kAnswer;
}

RM_STATUS CRM_iSCSI_SetQoS(HBA_NAME, const RM_PORT_QOS*) { return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER; }
