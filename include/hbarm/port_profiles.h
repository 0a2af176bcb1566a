/* Which protocols the functions of a converged adapter run, and how its ports are laid out. The adapter is named by any
 * of its functions; changes take effect at its next start. Every record is the caller's, and may be left partly filled
 * by a failure. */
#pragma once

#include <hbarm/channel_management.h>

#define RM_PROTOCOL_NONE 0u
#define RM_PROTOCOL_NIC 1u
#define RM_PROTOCOL_ISCSI 2u
#define RM_PROTOCOL_FCOE 3u
#define RM_PROTOCOL_ROCE 4u

#define RM_MAX_PROFILE_PORTS 16u
#define RM_MAX_PROFILE_FUNCTIONS 16u

#define RM_PROFILE_ROCE 0x1u /* never set: such profiles are not listed */
#define RM_PROFILE_NIC_ONLY 0x2u
typedef struct RM_PROFILE {
  uint32_t id;
  char description[64];
  uint32_t flags; /* other bits stay as they were */
} RM_PROFILE;

typedef struct RM_PROFILE_LIST {
  uint32_t activeId;
  uint32_t configuredId;
  uint32_t count; /* in: the room; out: the entries written */
  HLK_CXX_EXTENSION_BEGIN
  RM_PROFILE entries[];
  HLK_CXX_EXTENSION_END
} RM_PROFILE_LIST;
static_assert(sizeof(RM_PROFILE) == 72 && offsetof(RM_PROFILE_LIST, entries) == 12, "RM_PROFILE_LIST");

/* The profiles that a user may choose. RM_STATUS_ERROR_MORE_DATA, with their number, unless there is room for all that
 * the adapter has. Null: list gives 8. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_ListProfiles(HBA_NAME name, RM_PROFILE_LIST* list);
RM_API RM_STATUS CRM_ListProfiles(HBA_NAME name, RM_PROFILE_LIST* list);

typedef struct RM_PORT_PROTOCOLS {
  uint32_t portCount;
  struct {
    uint32_t functionCount;
    uint32_t protocol[RM_MAX_PROFILE_FUNCTIONS];
  } ports[RM_MAX_PROFILE_PORTS];
} RM_PORT_PROTOCOLS;
static_assert(sizeof(RM_PORT_PROTOCOLS) == 1092, "RM_PORT_PROTOCOLS");

/* Selects the first profile that fits the request (RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER when none does), or without a
 * request the one with that id (RM_STATUS_ERROR when there is none). Null: request may be null, as just said. */
RM_API RM_STATUS LRM_SetPortProtocols(HBA_NAME name, const RM_PORT_PROTOCOLS* request, uint32_t profileId);
RM_API RM_STATUS CRM_SetPortProtocols(HBA_NAME name, const RM_PORT_PROTOCOLS* request, uint32_t profileId);

/* In a profile id, multichannel type or protocol that is written: leave it as it is. */
#define RM_CONFIG_UNCHANGED 0xFFFFFFFFu

#define RM_FUNCTION_NIC_AVAILABLE 0x01u
#define RM_FUNCTION_ISCSI_AVAILABLE 0x04u
#define RM_FUNCTION_FCOE_AVAILABLE 0x08u
#define RM_FUNCTION_NONE_AVAILABLE 0x10u
#define RM_FUNCTION_SRIOV_ENABLED 0x20u
typedef struct RM_FUNCTION_CONFIG {
  uint32_t protocol;
  uint8_t flags;
  uint8_t reserved0[3];
  uint32_t functionNumber;
  uint8_t macAddress[6];
  uint8_t reserved1[2];
} RM_FUNCTION_CONFIG;

typedef struct RM_PORT_CONFIG {
  uint32_t multichannelType;
  uint32_t functionCount;
  struct {
    RM_FUNCTION_CONFIG Function[RM_MAX_PROFILE_FUNCTIONS];
  } funcConfig;
  uint8_t portNumber;
  uint8_t reserved[3];
} RM_PORT_CONFIG;
static_assert(sizeof(RM_FUNCTION_CONFIG) == 20 && sizeof(RM_PORT_CONFIG) == 332, "RM_PORT_CONFIG");

/* A section's flags. SR-IOV is that of the ports' functions 0 that are NICs. The two counts, of 6 bits each, are in the
 * configured section only; the settable one is 0 when it cannot be set. */
#define RM_SECTION_SRIOV_ON 0x0001u
#define RM_SECTION_SRIOV_MIXED 0x4000u
#define RM_SECTION_SETTABLE_FUNCTIONS_SHIFT 2u
#define RM_SECTION_BOOT_FUNCTIONS_SHIFT 8u
#define RM_SECTION_FUNCTIONS_MASK 0x3Fu
typedef struct RM_CONFIG_SECTION {
  uint32_t profileId;
  uint32_t flags;
  uint32_t portCount;
  struct {
    RM_PORT_CONFIG Port[RM_MAX_PROFILE_PORTS];
  } PortList;
} RM_CONFIG_SECTION;

#define RM_ADAPTER_REBOOT_REQUIRED 0x01u
#define RM_ADAPTER_HAS_STORAGE 0x02u
#define RM_ADAPTER_CONCURRENT_STORAGE 0x04u /* the FCoE and iSCSI maximums can be had together */
#define RM_ADAPTER_SEVERAL_STORAGE 0x08u    /* each maximum is above 1 */
#define RM_ADAPTER_RESERVED_FLAG 0x40u      /* always cleared */

#define RM_ADAPTER_CONFIG_VERSION 5u
typedef struct RM_ADAPTER_CONFIG_INFO {
  uint32_t version;  /* set only by a read that completes */
  uint32_t hbaCount; /* both: the number of physical ports */
  uint32_t physicalPortCount;
  uint32_t maxFcoeFunctions;
  uint32_t maxIscsiFunctions;
  uint32_t flags;
  uint8_t reserved[256];
  uint32_t rebootRequired;
  RM_CONFIG_SECTION Active;
  RM_CONFIG_SECTION Configured;
} RM_ADAPTER_CONFIG_INFO;
static_assert(sizeof(RM_ADAPTER_CONFIG_INFO) == 10932 && offsetof(RM_ADAPTER_CONFIG_INFO, Active) == 284,
              "RM_ADAPTER_CONFIG_INFO");

/* Zero the record first. Null: config gives 4. */
RM_API RM_STATUS LRM_GetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config);
RM_API RM_STATUS CRM_GetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config);
/* Writes and saves the configured section, and corrects the record where the adapter needs OEMUMC for UMC or RoCE rules
 * out SR-IOV. RM_STATUS_ERROR_MULTICHANNEL_PORT_TOO_SLOW or _UNSUPPORTED_BY_ADAPTER for a mode that cannot be had.
 * Null: config gives 4. */
RM_API RM_STATUS LRM_SetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config);
RM_API RM_STATUS CRM_SetAdapterPortConfig(HBA_NAME name, RM_ADAPTER_CONFIG_INFO* config);
/* Back to the factory's configuration. */
RM_API RM_STATUS LRM_SetAdapterPortConfigDefaults(HBA_NAME name);
RM_API RM_STATUS CRM_SetAdapterPortConfigDefaults(HBA_NAME name);

#define RM_ARI_DEFAULT 0xFFFFFFFFu
/* The number of PCI functions: the default, 8, or all that the adapter has; else RM_STATUS_ERROR_ARG. The first two
 * switch the functions beyond off. RM_STATUS_ERROR_NOT_SUPPORTED when the number is fixed. */
RM_API RM_STATUS LRM_SetAriFuncs(HBA_NAME name, uint32_t count);
RM_API RM_STATUS CRM_SetAriFuncs(HBA_NAME name, uint32_t count);

#define RM_MAX_LINK_CONFIGS 32u
typedef struct RM_LINK_RECONFIG_INFO {
  uint32_t activeId;
  uint32_t configuredId;
  uint32_t count;
  struct {
    uint32_t id;
    char description[32];
  } entries[RM_MAX_LINK_CONFIGS];
} RM_LINK_RECONFIG_INFO;
static_assert(sizeof(RM_LINK_RECONFIG_INFO) == 1164, "RM_LINK_RECONFIG_INFO");

/* The link configurations on offer, into a zeroed record; RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER without any.
 * Null: info gives 4. */
RM_API RM_STATUS LRM_GetPortLinkReConfigInfo(HBA_NAME name, RM_LINK_RECONFIG_INFO* info);
RM_API RM_STATUS CRM_GetPortLinkReConfigInfo(HBA_NAME name, RM_LINK_RECONFIG_INFO* info);
/* Selects one of them (else RM_STATUS_ERROR_ARG), or the factory's. LRM_ takes the flag's low byte. */
RM_API RM_STATUS LRM_SetPortLinkReConfigInfo(HBA_NAME name, uint32_t id, int32_t factoryDefault);
RM_API RM_STATUS CRM_SetPortLinkReConfigInfo(HBA_NAME name, uint32_t id, int32_t factoryDefault);
