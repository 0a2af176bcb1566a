/* How an iSCSI function finds targets: iSNS servers and send-target portals. A delete answers
 * RM_STATUS_ERROR_INVALID_VALUE when nothing has the tag. */
#pragma once

#include <hbarm/mal/iscsi_login.h>

#define MAL_MAX_ISNS_SERVERS 4u

typedef struct MAL_ISNS_SERVER {
  MAL_TAG Tag;
  MAL_IP_ADDRESS Address;
  uint32_t PortNumber;
  uint8_t Flags;
} MAL_ISNS_SERVER;
static_assert(sizeof(MAL_ISNS_SERVER) == 96, "MAL_ISNS_SERVER");

typedef struct MAL_ISNS_PROPERTIES {
  uint32_t iSNSEnabled; /* tri-state */
  MAL_ISNS_SERVER Servers[MAL_MAX_ISNS_SERVERS];
} MAL_ISNS_PROPERTIES;
static_assert(sizeof(MAL_ISNS_PROPERTIES) == 388, "MAL_ISNS_PROPERTIES");

/* `count` is only written, with the number of servers. Null: count and properties must not be null. */
RM_API RM_STATUS MAL_GetiSNSProperties(MAL_TAG function, uint32_t* count, MAL_ISNS_PROPERTIES* properties);
/* RM_STATUS_ERROR_INVALID_VALUE for a state other than 0 and 1. */
RM_API RM_STATUS MAL_SetiSNSState(MAL_TAG function, uint32_t state);
/* RM_STATUS_ERROR_ARG without any address, or with a port of MAL_UNCHANGED. Null: server must not be null. */
RM_API RM_STATUS MAL_AddiSNSServer(MAL_TAG function, const MAL_ISNS_SERVER* server);
RM_API RM_STATUS MAL_DeleteiSNSServer(MAL_TAG function, MAL_TAG server);
/* Asks the DHCP server for them. */
RM_API RM_STATUS MAL_DiscoveriSNSServers(MAL_TAG function);

#define MAL_MAX_SEND_TARGET_PORTALS 128u

typedef struct MAL_ISCSI_PORTAL {
  MAL_IP_ADDRESS Address;
  uint32_t PortNumber;
  uint8_t Flags;
} MAL_ISCSI_PORTAL;
static_assert(sizeof(MAL_ISCSI_PORTAL) == 92, "MAL_ISCSI_PORTAL");

typedef struct MAL_SEND_TARGET_PORTAL {
  MAL_IP_ADDRESS Address;
  uint8_t Flags;
  uint8_t PortMacAddress[6];
  uint32_t PortNumber;
  uint32_t Persistent; /* never filled */
} MAL_SEND_TARGET_PORTAL;
static_assert(sizeof(MAL_SEND_TARGET_PORTAL) == 100, "MAL_SEND_TARGET_PORTAL");

typedef struct MAL_SEND_TARGET_PORTAL_PROPERTIES {
  MAL_LOGIN_OPTIONS LoginOptions;
  MAL_AUTH_INFO Authentication;
} MAL_SEND_TARGET_PORTAL_PROPERTIES;
static_assert(sizeof(MAL_SEND_TARGET_PORTAL_PROPERTIES) == 904, "MAL_SEND_TARGET_PORTAL_PROPERTIES");

/* The first MAL_MAX_SEND_TARGET_PORTALS. `count` is the capacity on entry: RM_STATUS_ERROR_INSUFFICIENT_BUFF when it is
 * below 64 or below the number to be returned.
 * Null: count and portals must not be null. Short: 29, count left as it was. */
RM_API RM_STATUS MAL_GetSendTargetPortals(MAL_TAG function, uint32_t* count, MAL_SEND_TARGET_PORTAL* portals);
/* One portal's address, and how it is logged in to. Null: record and properties must not be null. */
RM_API RM_STATUS MAL_GetGroup_SendTargetPortal(MAL_TAG portal, MAL_SEND_TARGET_PORTAL* record);
RM_API RM_STATUS MAL_GetSendTargetPortalProperties(MAL_TAG portal, MAL_SEND_TARGET_PORTAL_PROPERTIES* properties);
/* RM_STATUS_ERROR_ARG without an address or with a port of MAL_UNCHANGED; _DUPLICATE when it is there already.
 * Null: portal must not be null. */
RM_API RM_STATUS MAL_AddSendTargetPortal(MAL_TAG function, const MAL_ISCSI_PORTAL* portal);
RM_API RM_STATUS MAL_DelSendTargetPortal(MAL_TAG function, MAL_TAG portal);

/* Asks one portal or server for its targets, or all of a function's. */
RM_API RM_STATUS MAL_DiscoverTargets(MAL_TAG node);
RM_API RM_STATUS MAL_RefreshTargets(MAL_TAG function);
