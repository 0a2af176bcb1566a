/* iSCSI management that this platform does not offer. Every call answers RM_STATUS_ERROR_NOT_SUPPORTED and touches none
 * of its arguments, whose records are therefore opaque here. */
#pragma once

#include <hbarm/types.h>

/* Send-target portals. Null: portal, properties, portals, options and authentication may be null. */
RM_API RM_STATUS LRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties);
RM_API RM_STATUS CRM_iSCSI_GetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties);
RM_API RM_STATUS LRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties);
RM_API RM_STATUS CRM_iSCSI_SetSendTargetPortalProperties(HBA_NAME name, void* portal, void* properties);
RM_API RM_STATUS LRM_iSCSI_GetSendTargetPortals(HBA_NAME name, void* portals);
RM_API RM_STATUS CRM_iSCSI_GetSendTargetPortals(HBA_NAME name, void* portals);
RM_API RM_STATUS LRM_iSCSI_AddSendTargetPortal(HBA_NAME name, void* portal, uint8_t flag, void* options,
                                               void* authentication);
RM_API RM_STATUS CRM_iSCSI_AddSendTargetPortal(HBA_NAME name, void* portal, uint8_t flag, void* options,
                                               void* authentication);
RM_API RM_STATUS LRM_iSCSI_RemoveSendTargetPortal(HBA_NAME name, void* portal);
RM_API RM_STATUS CRM_iSCSI_RemoveSendTargetPortal(HBA_NAME name, void* portal);

/* Targets. Null: target, properties, options, authentication, targets, portal and portals may be null. */
RM_API RM_STATUS LRM_iSCSI_GetTargetProperties(HBA_NAME name, void* target, void* properties);
RM_API RM_STATUS CRM_iSCSI_GetTargetProperties(HBA_NAME name, void* target, void* properties);
RM_API RM_STATUS LRM_iSCSI_SetTargetProperties(HBA_NAME name, void* target, void* properties);
RM_API RM_STATUS CRM_iSCSI_SetTargetProperties(HBA_NAME name, void* target, void* properties);
RM_API RM_STATUS LRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options,
                                                        void* authentication);
RM_API RM_STATUS CRM_iSCSI_GetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options,
                                                        void* authentication);
RM_API RM_STATUS LRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options,
                                                        void* authentication);
RM_API RM_STATUS CRM_iSCSI_SetTargetLoginAuthProperties(HBA_NAME name, void* target, void* options,
                                                        void* authentication);
RM_API RM_STATUS LRM_iSCSI_GetTargets(HBA_NAME name, uint8_t flag, void* targets);
RM_API RM_STATUS CRM_iSCSI_GetTargets(HBA_NAME name, uint8_t flag, void* targets, uint32_t first, uint32_t last);
RM_API RM_STATUS LRM_iSCSI_AddTarget(HBA_NAME name, uint8_t flag, void* target, void* portal, void* options,
                                     void* authentication);
RM_API RM_STATUS LRM_iSCSI_AddBootTarget(HBA_NAME name, uint8_t flag, void* target, void* portal, void* options,
                                         void* authentication);
RM_API RM_STATUS CRM_iSCSI_AddTarget(HBA_NAME name, uint8_t flag, uint8_t boot, void* target, void* portal,
                                     void* options, void* authentication);
RM_API RM_STATUS LRM_iSCSI_RemoveTarget(HBA_NAME name, void* target);
RM_API RM_STATUS CRM_iSCSI_RemoveTarget(HBA_NAME name, void* target);
RM_API RM_STATUS LRM_iSCSI_GetTargetPortals(HBA_NAME name, void* target, void* portals);
RM_API RM_STATUS CRM_iSCSI_GetTargetPortals(HBA_NAME name, void* target, void* portals);
RM_API RM_STATUS LRM_iSCSI_SetTargetPortalProperties(HBA_NAME name, void* target, void* properties);
RM_API RM_STATUS CRM_iSCSI_SetTargetPortalProperties(HBA_NAME name, void* target, void* properties);

/* Logins, sessions and LUNs.
 * Null: target, portal, options, authentication, session, sessions, info, luns and properties may be null. */
RM_API RM_STATUS LRM_iSCSI_TargetLogin(HBA_NAME name, void* target, uint8_t flag, void* portal, void* options,
                                       void* authentication);
RM_API RM_STATUS CRM_iSCSI_TargetLogin(HBA_NAME name, void* target, uint8_t flag, void* portal, void* options,
                                       void* authentication);
RM_API RM_STATUS LRM_iSCSI_TargetLogout(HBA_NAME name, void* target, void* session);
RM_API RM_STATUS CRM_iSCSI_TargetLogout(HBA_NAME name, void* target, void* session);
RM_API RM_STATUS LRM_iSCSI_GetSessions(HBA_NAME name, void* target, void* sessions);
RM_API RM_STATUS CRM_iSCSI_GetSessions(HBA_NAME name, void* target, void* sessions);
RM_API RM_STATUS LRM_iSCSI_GetSessionInfo(HBA_NAME name, void* target, void* session, void* info);
RM_API RM_STATUS CRM_iSCSI_GetSessionInfo(HBA_NAME name, void* target, void* session, void* info);
RM_API RM_STATUS LRM_iSCSI_GetLuns(HBA_NAME name, void* target, void* luns);
RM_API RM_STATUS CRM_iSCSI_GetLuns(HBA_NAME name, void* target, void* luns);
RM_API RM_STATUS LRM_iSCSI_GetLunProperties(HBA_NAME name, void* target, uint32_t lun, void* properties);
RM_API RM_STATUS CRM_iSCSI_GetLunProperties(HBA_NAME name, void* target, uint32_t lun, void* properties);

/* The initiator and its network.
 * Null: properties, defaults, statistics, address, result, qos, table and entry may be null. */
RM_API RM_STATUS LRM_iSCSI_GetInitiatorProperties(HBA_NAME name, void* properties, void* defaults);
RM_API RM_STATUS CRM_iSCSI_GetInitiatorProperties(HBA_NAME name, void* properties, void* defaults);
RM_API RM_STATUS LRM_iSCSI_SetInitiatorProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS CRM_iSCSI_SetInitiatorProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS LRM_iSCSI_GetPortStatistics(HBA_NAME name, void* statistics);
RM_API RM_STATUS CRM_iSCSI_GetPortStatistics(HBA_NAME name, void* statistics);
RM_API RM_STATUS LRM_Ini_GetNetworkProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS CRM_Ini_GetNetworkProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS LRM_Ini_SetNetworkProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS CRM_Ini_SetNetworkProperties(HBA_NAME name, void* properties);
RM_API RM_STATUS LRM_Ping(HBA_NAME name, void* address, void* result);
RM_API RM_STATUS CRM_Ping(HBA_NAME name, void* address, void* result);
RM_API RM_STATUS LRM_GetQoS(HBA_NAME name, void* qos);
RM_API RM_STATUS CRM_GetQoS(HBA_NAME name, void* qos);
RM_API RM_STATUS LRM_SetQoS(HBA_NAME name, void* qos);
RM_API RM_STATUS CRM_SetQoS(HBA_NAME name, void* qos);
RM_API RM_STATUS LRM_Ini_GetARPTable(HBA_NAME name, void* table);
RM_API RM_STATUS CRM_Ini_GetARPTable(HBA_NAME name, void* table);
RM_API RM_STATUS LRM_Ini_AddARPTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS CRM_Ini_AddARPTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS LRM_Ini_DeleteARPTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS CRM_Ini_DeleteARPTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS LRM_Ini_GetRouteTable(HBA_NAME name, void* table);
RM_API RM_STATUS CRM_Ini_GetRouteTable(HBA_NAME name, void* table);
RM_API RM_STATUS LRM_Ini_AddRouteTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS CRM_Ini_AddRouteTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS LRM_Ini_DeleteRouteTableEntry(HBA_NAME name, void* entry);
RM_API RM_STATUS CRM_Ini_DeleteRouteTableEntry(HBA_NAME name, void* entry);

/* iSNS. Null: servers, server and state may be null. */
RM_API RM_STATUS LRM_iSCSI_GetiSNSServers(HBA_NAME name, void* servers);
RM_API RM_STATUS CRM_iSCSI_GetiSNSServers(HBA_NAME name, void* servers);
RM_API RM_STATUS LRM_iSCSI_AddiSNSServer(HBA_NAME name, void* server);
RM_API RM_STATUS CRM_iSCSI_AddiSNSServer(HBA_NAME name, void* server);
RM_API RM_STATUS LRM_iSCSI_RemoveiSNSServer(HBA_NAME name, void* server);
RM_API RM_STATUS CRM_iSCSI_RemoveiSNSServer(HBA_NAME name, void* server);
RM_API RM_STATUS LRM_iSCSI_SetiSNSState(HBA_NAME name, uint8_t state);
RM_API RM_STATUS CRM_iSCSI_SetiSNSState(HBA_NAME name, uint8_t state);
RM_API RM_STATUS LRM_iSCSI_GetiSNSState(HBA_NAME name, void* state);
RM_API RM_STATUS CRM_iSCSI_GetiSNSState(HBA_NAME name, void* state);
RM_API RM_STATUS LRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME name);
RM_API RM_STATUS CRM_iSCSI_DiscoveriSNSServersViaDHCP(HBA_NAME name);

/* Without an LRM_ twin. Null: target, portal, connected and enabled may be null. */
RM_API RM_STATUS CRM_AddTargetPortalToTarget(HBA_NAME name, void* target, void* portal);
RM_API RM_STATUS iSCSI_isTargetConnected(HBA_NAME name, void* target, void* connected);
RM_API RM_STATUS CRM_iSCSI_isBootEnabled(HBA_NAME name, uint8_t* enabled);
RM_API RM_STATUS CRM_iSCSI_SetBootBiosEnabled(HBA_NAME name, uint32_t enable);
