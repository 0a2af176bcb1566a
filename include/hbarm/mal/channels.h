/* Multichannel: a physical port divided into functions with their own protocol, VLAN and share of the bandwidth. */
#pragma once

#include <hbarm/mal/values.h>

#define MAL_MAX_CHANNELS 16u

/* The type "N/A" means that multichannel is off. */
typedef struct MAL_CHANNEL_MGMT_INFO {
  char CurrentManagementType[32];
  char ConfiguredManagementType[32];
  char SupportedMCTypes[32]; /* separated by ',' */
} MAL_CHANNEL_MGMT_INFO;
static_assert(sizeof(MAL_CHANNEL_MGMT_INFO) == 96, "MAL_CHANNEL_MGMT_INFO");

typedef struct MAL_CHANNEL_INFO {
  char Type[32];
  uint32_t FunctionNumber;
  uint32_t LogicalLinkState; /* tri-state */
  uint8_t MACAddress[6];
  uint32_t LPVID;
  uint32_t OuterVLANID;
  char vNICName[32];
  uint32_t MinBandwidth;
  uint32_t MaxBandwidth;
} MAL_CHANNEL_INFO;
static_assert(sizeof(MAL_CHANNEL_INFO) == 96, "MAL_CHANNEL_INFO");

/* The controller's mode. The Vellor generation keeps it in its profiles. Null: info must not be null. */
RM_API RM_STATUS MAL_GetChannelMgmtCnaInfo(MAL_TAG controller, MAL_CHANNEL_MGMT_INFO* info);
RM_API RM_STATUS MAL_GetChannelMgmtCnaInfoVellor(MAL_TAG controller, MAL_CHANNEL_MGMT_INFO* info);
/* Applies ConfiguredManagementType: "N/A", "UMC", "vNIC1", "vNIC2", "UFP" or "NPAR", else
 * RM_STATUS_ERROR_INVALID_VALUE. Null: info must not be null. */
RM_API RM_STATUS MAL_SetChannelMgmtCnaInfo(MAL_TAG controller, const MAL_CHANNEL_MGMT_INFO* info);

/* One channel, or a port's first MAL_MAX_CHANNELS. RM_STATUS_ERROR when the port has none.
 * Null: info and channels must not be null. */
RM_API RM_STATUS MAL_GetChannelMgmtChannelInfo(MAL_TAG channel, MAL_CHANNEL_INFO* info);
RM_API RM_STATUS MAL_GetChannelMgmtPortInfo(MAL_TAG port, MAL_CHANNEL_INFO* channels);

/* RM_STATUS_ERROR_INVALID_VALUE for a state other than 0 and 1. */
RM_API RM_STATUS MAL_SetChannelMgmtLogicalLinkState(MAL_TAG channel, int32_t state);
/* The channel's port VLAN id, protocol and bandwidth share. Null: type must not be null. */
RM_API RM_STATUS MAL_SetChannelMgmtLPVID(MAL_TAG channel, uint32_t lpvid);
RM_API RM_STATUS MAL_SetChannelMgmtPortType(MAL_TAG channel, const char* type);
RM_API RM_STATUS MAL_SetChannelMgmtBandwidth(MAL_TAG channel, uint32_t minimum, uint32_t maximum);
