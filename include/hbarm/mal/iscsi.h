/* iSCSI functions and their initiators, the logical HBAs. */
#pragma once

#include <hbarm/mal/function.h>
#include <hbarm/mal/iscsi_login.h>

typedef struct MAL_ISCSI_PHYS_PROPERTIES {
  MAL_PCI_IDENTITY PCI;
  MAL_DRIVER_INFO Driver;
  MAL_VNIC_INFO vNIC;
  uint32_t DefaultETO; /* both are all ones where they do not apply */
  uint32_t LDTO;
  uint32_t MaxCDBLength;
  uint32_t PortNumber;
  uint32_t iSCSIBIOSEnable; /* tri-state */
  uint8_t PCIConfigSpace[MAL_PCI_CONFIG_SIZE];
} MAL_ISCSI_PHYS_PROPERTIES;
static_assert(sizeof(MAL_ISCSI_PHYS_PROPERTIES) == 420, "MAL_ISCSI_PHYS_PROPERTIES");

/* The whole record, or only the function's own five fields. Null: properties must not be null. */
RM_API RM_STATUS MAL_GetiSCSIPhysicalProperties(MAL_TAG function, MAL_ISCSI_PHYS_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_iSCSIPhysicalHBA(MAL_TAG function, MAL_ISCSI_PHYS_PROPERTIES* properties);
/* RM_STATUS_ERROR_INVALID_VALUE for a value other than 0 and 1. Null: iSCSIBIOSEnable must not be null. */
RM_API RM_STATUS MAL_SetiSCSIPhysicalProperties(MAL_TAG function, const uint32_t* iSCSIBIOSEnable);

typedef struct MAL_ISCSI_QOS {
  uint32_t MinBitsPerSecond;
  uint32_t MaxBitsPerSecond;
  uint32_t MaxBytesPerSecond;
  uint32_t MaxIosPerSecond;
} MAL_ISCSI_QOS;
static_assert(sizeof(MAL_ISCSI_QOS) == 16, "MAL_ISCSI_QOS");

typedef struct MAL_ISCSI_LOGICAL_PROPERTIES {
  char InitiatoriSCSIName[224];
  char InitiatorAlias[32];
  char DefaultiSCSIName[224]; /* never filled */
  MAL_DEFAULT_LOGIN_OPTIONS DefaultLoginOptions;
  MAL_LOGIN_OPTIONS LoginOptions;
  MAL_AUTH_INFO Authentication;
  MAL_ISCSI_QOS QoS; /* zero when unreadable */
  uint32_t Enabled;  /* tri-state */
} MAL_ISCSI_LOGICAL_PROPERTIES;
static_assert(sizeof(MAL_ISCSI_LOGICAL_PROPERTIES) == 1540, "MAL_ISCSI_LOGICAL_PROPERTIES");

/* The whole record, only its name and alias, or only its QoS. Null: properties and qos must not be null. */
RM_API RM_STATUS MAL_GetiSCSILogicalProperties(MAL_TAG logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_InitiatoriSCSIName(MAL_TAG logicalHba, MAL_ISCSI_LOGICAL_PROPERTIES* properties);
RM_API RM_STATUS MAL_GetGroup_iSCSIQoS(MAL_TAG logicalHba, MAL_ISCSI_QOS* qos);
/* Writes the alias, which an empty text clears, and the name unless it is empty. Null: properties must not be null. */
RM_API RM_STATUS MAL_SetiSCSILogicalProperties(MAL_TAG logicalHba, const MAL_ISCSI_LOGICAL_PROPERTIES* properties);

typedef struct MAL_ISCSI_STATISTICS {
  uint32_t LastFailureTime;
  uint32_t LoginAcceptRsps;
  uint32_t LoginAuthFailRsps;
  uint32_t LoginAuthFails;
  uint32_t LoginFailures;
  uint32_t LoginNegoFails;
  uint32_t LoginOtherFailRsps;
  uint32_t LoginRedirectRsps;
  uint32_t LogoutNormals;
  uint32_t LogoutOthers;
  uint32_t NodeCount;
  uint32_t NodeRoles;
  uint32_t PortalCount;
  uint32_t PortalProtocol;
  uint32_t PortalRole;
  uint32_t PortalTag;
  uint32_t PortRowStatus;
  uint32_t SessionConnectionTimeout;
  uint32_t SessionCount;
  uint32_t SessionDigestErrors;
  uint32_t SessionFailureCount;
  uint32_t SessionFormatErrors;
  char LastFailureType[256];
  char LastSessionFailureType[256];
  char LastSessionRmtNodeName[224];
  char LastTgtFailureAddr[256];
  char LastTgtFailureName[224];
} MAL_ISCSI_STATISTICS;
static_assert(sizeof(MAL_ISCSI_STATISTICS) == 1304, "MAL_ISCSI_STATISTICS");

/* Two names of one call. Null: statistics must not be null. */
RM_API RM_STATUS MAL_GetiSCSIStatistics(MAL_TAG function, MAL_ISCSI_STATISTICS* statistics);
RM_API RM_STATUS MAL_GetGroup_iSCSIStatistics(MAL_TAG function, MAL_ISCSI_STATISTICS* statistics);
