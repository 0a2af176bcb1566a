#include <hbarm/iscsi.h>
#include <hbarm/iscsi_unsupported.h>

#include "api/entry/frame.h"

using namespace hbarm;

RM_STATUS LRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties) {
  traceEntry();
  return CRM_iSCSI_GetSendTargetPortalProperties(name, portal, properties);
}

RM_STATUS LRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties) {
  traceEntry();
  return CRM_iSCSI_SetSendTargetPortalProperties(name, portal, properties);
}

RM_STATUS LRM_iSCSI_GetSendTargetPortals(HBA_NAME name, void* portals) {
  traceEntry();
  return CRM_iSCSI_GetSendTargetPortals(name, portals);
}

RM_STATUS LRM_iSCSI_AddSendTargetPortal(HBA_NAME name, void* portal, uint8_t flag, void* options,
                                        void* authentication) {
  traceEntry();
  return CRM_iSCSI_AddSendTargetPortal(name, portal, flag, options, authentication);
}

RM_STATUS LRM_iSCSI_RemoveSendTargetPortal(HBA_NAME name, void* portal) {
  traceEntry();
  return CRM_iSCSI_RemoveSendTargetPortal(name, portal);
}

RM_STATUS LRM_iSCSI_GetTargetProperties(HBA_NAME name, void* target, void* properties) {
  traceEntry();
  return CRM_iSCSI_GetTargetProperties(name, target, properties);
}

RM_STATUS LRM_iSCSI_SetTargetProperties(HBA_NAME name, void* target, void* properties) {
  traceEntry();
  return CRM_iSCSI_SetTargetProperties(name, target, properties);
}

RM_STATUS LRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options, void* authentication) {
  traceEntry();
  return CRM_iSCSI_GetTargetLoginAuthProperties(name, target, options, authentication);
}

RM_STATUS LRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options, void* authentication) {
  traceEntry();
  return CRM_iSCSI_SetTargetLoginAuthProperties(name, target, options, authentication);
}

RM_STATUS LRM_iSCSI_GetTargets(HBA_NAME name, uint8_t flag, void* targets) {
  traceEntry();
  return CRM_iSCSI_GetTargets(name, flag, targets, UINT32_MAX, UINT32_MAX);
}

RM_STATUS LRM_iSCSI_AddTarget(HBA_NAME name, uint8_t flag, void* target, void* portal, void* options,
                              void* authentication) {
  traceEntry();
  return CRM_iSCSI_AddTarget(name, flag, /*boot=*/0, target, portal, options, authentication);
}

RM_STATUS LRM_iSCSI_AddBootTarget(HBA_NAME name, uint8_t flag, void* target, void* portal, void* options,
                                  void* authentication) {
  return CRM_iSCSI_AddTarget(name, flag, /*boot=*/1, target, portal, options, authentication);
}

RM_STATUS LRM_iSCSI_RemoveTarget(HBA_NAME name, void* target) {
  traceEntry();
  return CRM_iSCSI_RemoveTarget(name, target);
}

RM_STATUS LRM_iSCSI_GetTargetPortals(HBA_NAME name, void* target, void* portals) {
  traceEntry();
  return CRM_iSCSI_GetTargetPortals(name, target, portals);
}

RM_STATUS LRM_iSCSI_SetTargetPortalProperties(HBA_NAME name, void* target, void* properties) {
  traceEntry();
  return CRM_iSCSI_SetTargetPortalProperties(name, target, properties);
}

RM_STATUS LRM_iSCSI_TargetLogin(HBA_NAME name, void* target, uint8_t flag, void* portal, void* options,
                                void* authentication) {
  traceEntry();
  return CRM_iSCSI_TargetLogin(name, target, flag, portal, options, authentication);
}

RM_STATUS LRM_iSCSI_TargetLogout(HBA_NAME name, void* target, void* session) {
  traceEntry();
  return CRM_iSCSI_TargetLogout(name, target, session);
}

RM_STATUS LRM_iSCSI_GetSessions(HBA_NAME name, void* target, void* sessions) {
  traceEntry();
  return CRM_iSCSI_GetSessions(name, target, sessions);
}

RM_STATUS LRM_iSCSI_GetSessionInfo(HBA_NAME name, void* target, void* session, void* info) {
  traceEntry();
  return CRM_iSCSI_GetSessionInfo(name, target, session, info);
}

RM_STATUS LRM_iSCSI_GetLuns(HBA_NAME name, void* target, void* luns) {
  traceEntry();
  return CRM_iSCSI_GetLuns(name, target, luns);
}

RM_STATUS LRM_iSCSI_GetLunProperties(HBA_NAME name, void* target, uint32_t lun, void* properties) {
  traceEntry();
  return CRM_iSCSI_GetLunProperties(name, target, lun, properties);
}

RM_STATUS LRM_iSCSI_GetInitiatorProperties(HBA_NAME name, void* properties, void* defaults) {
  traceEntry();
  return CRM_iSCSI_GetInitiatorProperties(name, properties, defaults);
}

RM_STATUS LRM_iSCSI_SetInitiatorProperties(HBA_NAME name, void* properties) {
  traceEntry();
  return CRM_iSCSI_SetInitiatorProperties(name, properties);
}

RM_STATUS LRM_iSCSI_GetPortStatistics(HBA_NAME name, void* statistics) {
  traceEntry();
  return CRM_iSCSI_GetPortStatistics(name, statistics);
}

RM_STATUS LRM_Ini_GetNetworkProperties(HBA_NAME name, void* properties) {
  traceEntry();
  return CRM_Ini_GetNetworkProperties(name, properties);
}

RM_STATUS LRM_Ini_SetNetworkProperties(HBA_NAME name, void* properties) {
  traceEntry();
  return CRM_Ini_SetNetworkProperties(name, properties);
}

RM_STATUS LRM_Ping(HBA_NAME name, void* address, void* result) {
  traceEntry();
  return CRM_Ping(name, address, result);
}

RM_STATUS LRM_GetQoS(HBA_NAME name, void* qos) {
  traceEntry();
  return CRM_GetQoS(name, qos);
}

RM_STATUS LRM_SetQoS(HBA_NAME name, void* qos) {
  traceEntry();
  return CRM_SetQoS(name, qos);
}

RM_STATUS LRM_Ini_GetARPTable(HBA_NAME name, void* table) {
  traceEntry();
  return CRM_Ini_GetARPTable(name, table);
}

RM_STATUS LRM_Ini_AddARPTableEntry(HBA_NAME name, void* entry) {
  traceEntry();
  return CRM_Ini_AddARPTableEntry(name, entry);
}

RM_STATUS LRM_Ini_DeleteARPTableEntry(HBA_NAME name, void* entry) {
  traceEntry();
  return CRM_Ini_DeleteARPTableEntry(name, entry);
}

RM_STATUS LRM_Ini_GetRouteTable(HBA_NAME name, void* table) {
  traceLine(LogBit::Entry, "LRM_Ini_GetRouteTable");
  return CRM_Ini_GetRouteTable(name, table);
}

RM_STATUS LRM_Ini_AddRouteTableEntry(HBA_NAME name, void* entry) {
  traceEntry();
  return CRM_Ini_AddRouteTableEntry(name, entry);
}

RM_STATUS LRM_Ini_DeleteRouteTableEntry(HBA_NAME name, void* entry) {
  traceEntry();
  return CRM_Ini_DeleteRouteTableEntry(name, entry);
}

RM_STATUS LRM_iSCSI_GetiSNSServers(HBA_NAME name, void* servers) {
  traceEntry();
  return CRM_iSCSI_GetiSNSServers(name, servers);
}

RM_STATUS LRM_iSCSI_AddiSNSServer(HBA_NAME name, void* server) {
  traceEntry();
  return CRM_iSCSI_AddiSNSServer(name, server);
}

RM_STATUS LRM_iSCSI_RemoveiSNSServer(HBA_NAME name, void* server) {
  traceEntry();
  return CRM_iSCSI_RemoveiSNSServer(name, server);
}

RM_STATUS LRM_iSCSI_SetiSNSState(HBA_NAME name, uint8_t state) {
  traceEntry();
  return CRM_iSCSI_SetiSNSState(name, state);
}

RM_STATUS LRM_iSCSI_GetiSNSState(HBA_NAME name, void* state) {
  traceEntry();
  return CRM_iSCSI_GetiSNSState(name, state);
}

RM_STATUS LRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME name) {
  traceEntry();
  return CRM_iSCSI_DiscoveriSNSServersViaDHCP(name);
}

RM_STATUS LRM_iSCSI_SetBootSession(HBA_NAME name, const void* target, const void* session, uint32_t boot) {
  traceEntry();
  return CRM_iSCSI_SetBootSession(name, target, session, boot);
}
