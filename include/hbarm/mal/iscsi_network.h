/* The network side of an iSCSI function. Addresses are in wire order; one of all zeros or all ones is "not given". */
#pragma once

#include <hbarm/mal/values.h>

typedef struct MAL_NIC_CONFIGURATION {
  uint8_t MACAddress[6];
  uint8_t PermanentMACAddress[6]; /* the current one when unreadable */
  uint32_t ActivePort;
  uint32_t MaxMTUSize;
  char LogicalLinkStatus[32];
  char PortSpeed[32];
  char PortMaxSpeed[32];
} MAL_NIC_CONFIGURATION;
static_assert(sizeof(MAL_NIC_CONFIGURATION) == 116, "MAL_NIC_CONFIGURATION");

/* From the function's tag, or from that of its "Network" object. Null: config must not be null. */
RM_API RM_STATUS MAL_GetiSCSINicConfigProperties(MAL_TAG function, MAL_NIC_CONFIGURATION* config);
RM_API RM_STATUS MAL_GetGroup_NicConfiguration(MAL_TAG network, MAL_NIC_CONFIGURATION* config);
/* Into a text of MAL_VALUE_SIZE, which a failed read makes "n/a" and a failed lookup leaves.
 * Null: status must not be null. */
RM_API RM_STATUS MAL_GetiSCSILogicalLinkStatus(MAL_TAG function, char* status);

/* The comments tell how MAL_SetTcpIpConfig reads a field. An address that is not given stays, and so does a number of
 * MAL_UNCHANGED. */
typedef struct MAL_NETWORK_CONFIG {
  uint8_t InitiatorIPAddress[4];
  uint8_t InitiatorSubnetMask[4];
  uint8_t DefaultGateway[4]; /* all zeros deletes it */
  MAL_IPV6_ADDRESS InitiatorLinkLocalAddress;
  MAL_IPV6_ADDRESS InitiatorRoutableAddress1;
  MAL_IPV6_ADDRESS InitiatorRoutableAddress2;
  MAL_IPV6_ADDRESS DefaultIPv6Gateway; /* all zeros deletes it */
  uint32_t IPv6Enabled;                /* 0: no IPv6 field is applied */
  uint32_t IPv6AutoAssign;
  uint32_t VLANEnabled; /* 0 switches the VLAN off */
  uint32_t VLANId;
  uint32_t Priority;
  uint32_t DHCPEnabled;
} MAL_NETWORK_CONFIG;
static_assert(sizeof(MAL_NETWORK_CONFIG) == 356, "MAL_NETWORK_CONFIG");

/* Two names of one call. Null: config must not be null. */
RM_API RM_STATUS MAL_GetTcpIpConfig(MAL_TAG function, MAL_NETWORK_CONFIG* config);
RM_API RM_STATUS MAL_GetGroup_Network(MAL_TAG function, MAL_NETWORK_CONFIG* config);
/* Applies VLAN, DHCP, IPv4 and IPv6 in turn; a failure leaves the earlier steps in effect.
 * RM_STATUS_ERROR_DHCP_NO_ADDRESS when DHCP is on and got none, _INVALID_VALUE for a bad DHCP value or a refused
 * gateway, _BAD_PARAM_NAME when nothing was asked for. Null: config must not be null. */
RM_API RM_STATUS MAL_SetTcpIpConfig(MAL_TAG function, const MAL_NETWORK_CONFIG* config);

/* RM_STATUS_ERROR_ARG when the address is not given. Null: address must not be null. */
RM_API RM_STATUS MAL_Ping(MAL_TAG function, const uint8_t address[4]);
RM_API RM_STATUS MAL_PingIPv6(MAL_TAG function, const uint8_t address[16]);

#define MAL_MAX_ROUTES 64u
#define MAL_MAX_ARP_ENTRIES 64u

typedef struct MAL_ROUTE_ENTRY {
  uint8_t Destination[4];
  uint8_t SubnetMask[4];
  uint8_t Gateway[4];
  MAL_TAG Tag;
} MAL_ROUTE_ENTRY;
static_assert(sizeof(MAL_ROUTE_ENTRY) == 16, "MAL_ROUTE_ENTRY");

typedef struct MAL_ARP_ENTRY {
  uint8_t IPAddress[4];
  uint8_t MACAddress[6];
  MAL_TAG Tag;
} MAL_ARP_ENTRY;
static_assert(sizeof(MAL_ARP_ENTRY) == 16, "MAL_ARP_ENTRY");

/* The table must have room for the maximum above; `count` is only written. Null: count and table must not be null. */
RM_API RM_STATUS MAL_GetRouteTable(MAL_TAG function, uint32_t* count, MAL_ROUTE_ENTRY* table);
RM_API RM_STATUS MAL_GetArpTable(MAL_TAG function, uint32_t* count, MAL_ARP_ENTRY* table);
/* RM_STATUS_ERROR_ARG when an address other than the mask is not given. Null: entry must not be null. */
RM_API RM_STATUS MAL_AddRouteTableEntry(MAL_TAG function, const MAL_ROUTE_ENTRY* entry);
RM_API RM_STATUS MAL_AddArpTableEntry(MAL_TAG function, const MAL_ARP_ENTRY* entry);
/* RM_STATUS_ERROR_INVALID_VALUE when no entry has the tag. */
RM_API RM_STATUS MAL_DeleteRouteTableEntry(MAL_TAG function, MAL_TAG entry);
RM_API RM_STATUS MAL_DeleteArpTableEntry(MAL_TAG function, MAL_TAG entry);
/* Always RM_STATUS_ERROR_NOT_SUPPORTED. */
RM_API RM_STATUS MAL_RefreshRouteTable(MAL_TAG function);
RM_API RM_STATUS MAL_RefreshArpTable(MAL_TAG function);
