/* Multichannel: a converged port divided into channels. Every record is the caller's. An adapter without it answers
 * RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE; changes made before a failure stay. */
#pragma once

#include <hbarm/types.h>

#define RM_MC_TYPE_NONE 0u
#define RM_MC_TYPE_UMC 1u
#define RM_MC_TYPE_VNIC1 2u
#define RM_MC_TYPE_VNIC2 3u
#define RM_MC_TYPE_UFP 4u
#define RM_MC_TYPE_NPAR 5u
#define RM_MC_TYPE_OEMVP 6u
#define RM_MC_TYPE_OEMUMC 7u
#define RM_MC_TYPE_OEMVPQBG 8u

/* Bits of supportedTypes. */
#define RM_MC_SUPPORTS_UMC 0x01u
#define RM_MC_SUPPORTS_VNIC1 0x02u
#define RM_MC_SUPPORTS_VNIC2 0x04u
#define RM_MC_SUPPORTS_UFP 0x08u
#define RM_MC_SUPPORTS_NPAR 0x10u
#define RM_MC_SUPPORTS_OEMUMC 0x20u

typedef struct RM_CHANNEL_MGMT_CNA_INFO {
  uint32_t currentType;
  uint32_t currentEnabled;
  uint32_t configuredEnabled;
  uint32_t supportedTypes;
  uint32_t configuredType; /* in force from the next start */
  uint32_t reserved[3];
} RM_CHANNEL_MGMT_CNA_INFO;
static_assert(sizeof(RM_CHANNEL_MGMT_CNA_INFO) == 32, "RM_CHANNEL_MGMT_CNA_INFO");

/* The adapter's mode. Null: info gives 4. */
RM_API RM_STATUS LRM_GetChannelMgmtCNAInfo(HBA_NAME name, RM_CHANNEL_MGMT_CNA_INFO* info);
RM_API RM_STATUS CRM_GetChannelMgmtCNAInfo(HBA_NAME name, RM_CHANNEL_MGMT_CNA_INFO* info);
/* Applies configuredEnabled and a configuredType from UMC to NPAR. RM_STATUS_ERROR_MULTICHANNEL_PORT_TOO_SLOW when a
 * port of the adapter runs at 1 Gb or less. Null: info gives 4. */
RM_API RM_STATUS LRM_SetChannelMgmtCNAInfo(HBA_NAME name, const RM_CHANNEL_MGMT_CNA_INFO* info);
RM_API RM_STATUS CRM_SetChannelMgmtCNAInfo(HBA_NAME name, const RM_CHANNEL_MGMT_CNA_INFO* info);

#define RM_CHANNEL_OTHER 0u
#define RM_CHANNEL_NIC 1u
#define RM_CHANNEL_FCOE 2u
#define RM_CHANNEL_ISCSI 4u
#define RM_CHANNEL_NIC_ROCE 8u

typedef struct RM_CHANNEL {
  uint32_t reserved0;
  uint32_t protocol;
  uint32_t functionNumber;
  uint32_t logicalLinkState;
  uint8_t macAddress[6];
  uint8_t reserved1[2];
  uint32_t vlanId; /* the LPVID, or in some modes the outer VLAN id */
  uint32_t minBandwidth;
  uint32_t maxBandwidth;
  char name[32];
  uint32_t innerVlanId; /* in vNIC1 mode */
  uint32_t reserved2[15];
} RM_CHANNEL;
static_assert(sizeof(RM_CHANNEL) == 132 && offsetof(RM_CHANNEL, innerVlanId) == 68, "RM_CHANNEL");

/* Bits of fieldMask. */
#define RM_CHANNEL_FIELD_VLAN 0x04u
#define RM_CHANNEL_FIELD_BANDWIDTH 0x08u
#define RM_CHANNEL_FIELD_PROTOCOL 0x10u
#define RM_CHANNEL_FIELD_INNER_VLAN 0x20u

#define RM_MAX_CHANNELS 16u
typedef struct RM_CHANNEL_MGMT_PORT_INFO {
  uint32_t fieldMask; /* after a read: what the configured mode lets be changed; for a write: what to change */
  uint32_t channelCount;
  RM_CHANNEL channels[RM_MAX_CHANNELS];
} RM_CHANNEL_MGMT_PORT_INFO;
static_assert(sizeof(RM_CHANNEL_MGMT_PORT_INFO) == 2120, "RM_CHANNEL_MGMT_PORT_INFO");

/* The port's channels. RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER for an interface that cannot carry any.
 * Null: info gives 4. */
RM_API RM_STATUS LRM_GetChannelMgmtPortInfo(HBA_NAME name, RM_CHANNEL_MGMT_PORT_INFO* info);
RM_API RM_STATUS CRM_GetChannelMgmtPortInfo(HBA_NAME name, RM_CHANNEL_MGMT_PORT_INFO* info);
/* Takes an entry for each channel of the port, whatever channelCount says. The first failure is the result.
 * Null: info gives 4. */
RM_API RM_STATUS LRM_SetChannelMgmtPortInfo(HBA_NAME name, const RM_CHANNEL_MGMT_PORT_INFO* info);
RM_API RM_STATUS CRM_SetChannelMgmtPortInfo(HBA_NAME name, const RM_CHANNEL_MGMT_PORT_INFO* info);
