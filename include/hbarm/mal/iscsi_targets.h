/* iSCSI targets with their portals, sessions and LUNs. */
#pragma once

#include <hbarm/mal/iscsi_login.h>

#define MAL_MAX_TARGET_PORTALS 64u

typedef struct MAL_TARGET_PORTAL {
  MAL_IP_ADDRESS Address;
  uint32_t TargetPortNumber;
  uint32_t PortalGroupTag;
  uint8_t Flags;
} MAL_TARGET_PORTAL;
static_assert(sizeof(MAL_TARGET_PORTAL) == 96, "MAL_TARGET_PORTAL");

typedef struct MAL_TARGET_PROPERTIES {
  MAL_TARGET_PORTAL Portals[MAL_MAX_TARGET_PORTALS]; /* slots behind the target's last stay as they were */
  MAL_LOGIN_OPTIONS LoginOptions;
  MAL_AUTH_INFO Authentication;
  char TargetISCSIName[256];
  char TargetAlias[256];
  uint32_t ETO; /* 0x0FFFFFFF where it does not apply */
} MAL_TARGET_PROPERTIES;
static_assert(sizeof(MAL_TARGET_PROPERTIES) == 7564, "MAL_TARGET_PROPERTIES");

/* The whole record, only its last three fields, or one portal. Null: properties and record must not be null. */
RM_API RM_STATUS MAL_GetTargetProperties(MAL_TAG target, MAL_TARGET_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_Target(MAL_TAG target, MAL_TARGET_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_TargetPortal(MAL_TAG portal, MAL_TARGET_PORTAL* record);
/* Sets the extended timeout. Null: eto must not be null. */
RM_API RM_STATUS MAL_SetTargetProperties(MAL_TAG target, const uint32_t* eto);
/* RM_STATUS_ERROR_INVALID_VALUE for port 0, _DUPLICATE when the target has the portal already.
 * Null: portal must not be null. */
RM_API RM_STATUS MAL_AddTargetPortalToTarget(MAL_TAG target, const MAL_TARGET_PORTAL* portal);

typedef struct MAL_NEW_TARGET {
  char TargetISCSIName[256];
  MAL_IP_ADDRESS Address;
  uint32_t PortNumber;
  uint32_t Boot;
  MAL_TAG TargetTag; /* out; 0 when the provider returned none */
  uint8_t Flags;
} MAL_NEW_TARGET;
static_assert(sizeof(MAL_NEW_TARGET) == 356, "MAL_NEW_TARGET");

/* RM_STATUS_ERROR_INVALID_VALUE without a name, address or port; _DUPLICATE when the name exists. Any other failure is
 * the provider's own status. Null: target must not be null. */
RM_API RM_STATUS MAL_AddTarget(MAL_TAG function, MAL_NEW_TARGET* target);
/* RM_STATUS_ERROR_INVALID_VALUE when no target has the tag. Else the provider's status of a failure, and its
 * last-status code (0xFFFFFFFF when unreadable) after a success. */
RM_API RM_STATUS MAL_DelTarget(MAL_TAG function, MAL_TAG target);

/* An empty name, an IPv4 address of all zeros or all ones and a number of MAL_UNCHANGED are not sent. */
typedef struct MAL_TARGET_LOGIN {
  MAL_IP_ADDRESS Address;
  uint32_t PortNumber;
  char IscsiName[224];
  uint32_t LoginOption;
  uint8_t Flags;
} MAL_TARGET_LOGIN;
static_assert(sizeof(MAL_TARGET_LOGIN) == 320, "MAL_TARGET_LOGIN");

/* A failed login is RM_STATUS_ERROR_SESSION_EXISTS, _AUTHENTICATION_FAILED or _TARGET_LOGIN.
 * Null: login must not be null. */
RM_API RM_STATUS MAL_TargetLogin(MAL_TAG target, const MAL_TARGET_LOGIN* login);
/* RM_STATUS_ERROR_INVALID_VALUE when no session has the tag; the provider's code 126 is passed on. */
RM_API RM_STATUS MAL_TargetLogout(MAL_TAG target, MAL_TAG session);

typedef struct MAL_SESSION_LOGIN_OPTIONS {
  char InitialR2T[16];
  char ImmediateData[16];
  uint32_t MaxConnections;
  uint32_t MaxOutstandingR2T;
  uint32_t FirstBurstLength;
  uint32_t MaxBurstLength;
  uint32_t DefaultTime2Wait;
  uint32_t DefaultTime2Retain;
  uint32_t ErrorRecoveryLevel;
  uint32_t DataPDUInOrder;
  uint32_t DataSequenceInOrder;
} MAL_SESSION_LOGIN_OPTIONS;
static_assert(sizeof(MAL_SESSION_LOGIN_OPTIONS) == 68, "MAL_SESSION_LOGIN_OPTIONS");

typedef struct MAL_SESSION_STATISTICS {
  uint32_t CmdPdus;
  uint32_t RspPdus;
  uint32_t TxDataOctetsHigh;
  uint32_t RxDataOctetsHigh;
  uint32_t DigestErrors;
  uint32_t CxnTimeoutErrors;
  char SessionDirection[256];
  char SessionTargetAlias[256];
} MAL_SESSION_STATISTICS;
static_assert(sizeof(MAL_SESSION_STATISTICS) == 536, "MAL_SESSION_STATISTICS");

typedef struct MAL_CONNECTION_PROPERTIES {
  uint32_t MaxSendDataSegmentLength;
  uint32_t TCPMSS;
  char AuthenticationMethod[32];
  char DataDigest[32];
  char HeaderDigest[32];
  MAL_IP_ADDRESS SourceIPAddress;
  MAL_IP_ADDRESS DestinationIPAddress;
  MAL_IP_ADDRESS RedirectedDestinationIPAddress;
  uint32_t iSCSIConnectionID;
  uint32_t SourcePortNumber;
  uint32_t DestinationPortNumber;
  uint32_t RedirectedDestinationPort;
  char Status[32];
  uint8_t Flags; /* for all three addresses */
} MAL_CONNECTION_PROPERTIES;
static_assert(sizeof(MAL_CONNECTION_PROPERTIES) == 408, "MAL_CONNECTION_PROPERTIES");

typedef struct MAL_SESSION_PROPERTIES {
  MAL_SESSION_LOGIN_OPTIONS NegotiatedLoginOptions;
  MAL_SESSION_STATISTICS Statistics;
  MAL_CONNECTION_PROPERTIES Connections[4]; /* only the first is filled */
  uint64_t ISID;
  uint32_t ISIDQualifier;
  uint32_t SessionTSIH;
  char SessionInitiatorName[224];
  char SessionStatus[32];
  char iSCSIBoot[16];
  uint32_t Persistent; /* tri-state */
} MAL_SESSION_PROPERTIES;
static_assert(sizeof(MAL_SESSION_PROPERTIES) == 2536, "MAL_SESSION_PROPERTIES");

/* The whole record, or only its fields from ISID on. Null: properties and options must not be null. */
RM_API RM_STATUS MAL_GetSessionProperties(MAL_TAG session, MAL_SESSION_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_Session(MAL_TAG session, MAL_SESSION_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_SessionNegotiatedLoginOptions(MAL_TAG session, MAL_SESSION_LOGIN_OPTIONS* options);
/* Fails only when the session has no statistics at all. Null: statistics must not be null. */
RM_API RM_STATUS MAL_GetGroup_iSCSISessionStatistics(MAL_TAG session, MAL_SESSION_STATISTICS* statistics);
/* The first five fields of the session's first connection, and the others. Null: connection must not be null. */
RM_API RM_STATUS MAL_GetGroup_ConnectionNegotiatedLoginOptions(MAL_TAG session, MAL_CONNECTION_PROPERTIES* connection);
RM_API RM_STATUS MAL_GetGroup_Connection(MAL_TAG session, MAL_CONNECTION_PROPERTIES* connection);
/* RM_STATUS_ERROR_INVALID_VALUE for a flag other than 0 and 1. */
RM_API RM_STATUS MAL_SetSession_iSCSIBoot(MAL_TAG session, uint32_t boot);

typedef struct MAL_LUN_PROPERTIES {
  uint32_t LUNType;
  char LUNNumber[256];
  char LUNSize[256];
  char BlockSize[256];
  char DeviceVendorName[256];
  char DeviceModelNumber[256];
  char LUNSerialNumber[256];
} MAL_LUN_PROPERTIES;
static_assert(sizeof(MAL_LUN_PROPERTIES) == 1540, "MAL_LUN_PROPERTIES");

/* Two names of one call. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetLunProperties(MAL_TAG lun, MAL_LUN_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_LUN(MAL_TAG lun, MAL_LUN_PROPERTIES* properties);
/* Has the provider look for LUNs under the node again. */
RM_API RM_STATUS MAL_RescanLuns(MAL_TAG node);
