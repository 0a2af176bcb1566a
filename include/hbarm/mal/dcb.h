/* Data Center Bridging settings of a converged port. Flags are tri-states. A writer skips what is MAL_UNCHANGED and
 * answers RM_STATUS_ERROR_INVALID_VALUE at any other flag that is neither on nor off; what it wrote before stays. */
#pragma once

#include <hbarm/mal/values.h>

typedef struct MAL_LLDP_PROPERTIES {
  uint32_t TxState;
  uint32_t RxState;
  uint32_t PortDescriptionTLV;
  uint32_t SystemDescriptionTLV;
  uint32_t SystemNameTLV;
  uint32_t SystemCapabilitiesTLV;
} MAL_LLDP_PROPERTIES;
static_assert(sizeof(MAL_LLDP_PROPERTIES) == 24, "MAL_LLDP_PROPERTIES");

/* The port's own LLDP configuration. Null: lldp must not be null. */
RM_API RM_STATUS MAL_GetLldpProperties(MAL_TAG port, MAL_LLDP_PROPERTIES* lldp);
RM_API RM_STATUS MAL_SetLldpProperties(MAL_TAG port, const MAL_LLDP_PROPERTIES* lldp);

typedef struct MAL_DCBX_PORT_VARS {
  uint32_t OperatingVersion;
  uint32_t MaxVersion;
  uint32_t DCBXMode; /* on is CEE, off is CIN */
  uint32_t DCBXState;
} MAL_DCBX_PORT_VARS;
static_assert(sizeof(MAL_DCBX_PORT_VARS) == 16, "MAL_DCBX_PORT_VARS");

/* The versions read 0 when they are missing, and are never written. Null: vars must not be null. */
RM_API RM_STATUS MAL_GetDcbxPortVars(MAL_TAG port, MAL_DCBX_PORT_VARS* vars);
RM_API RM_STATUS MAL_SetDcbxPortVars(MAL_TAG port, const MAL_DCBX_PORT_VARS* vars);

/* Here and below, the operational Willing and Advertise are never filled. */
typedef struct MAL_PFC_PROPERTIES {
  struct {
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Enabled;
    uint32_t PriorityBitMap;
  } Admin;
  struct {
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Synced;
    uint32_t Error;
    uint32_t OperationalMode;
    uint32_t PriorityBitMap; /* all ones when the read did not get this far */
  } Oper;
} MAL_PFC_PROPERTIES;
static_assert(sizeof(MAL_PFC_PROPERTIES) == 40, "MAL_PFC_PROPERTIES");

/* Priority flow control. The writer applies the administrator's part. Null: admin, oper and pfc must not be null. */
RM_API RM_STATUS MAL_GetTags_PFC(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper);
RM_API RM_STATUS MAL_GetPfcProperties(MAL_TAG port, MAL_PFC_PROPERTIES* pfc);
RM_API RM_STATUS MAL_SetPfcProperties(MAL_TAG port, const MAL_PFC_PROPERTIES* pfc);

#define MAL_PRIORITY_GROUPS 8u

typedef struct MAL_PG_ENTRY {
  uint32_t PGID; /* never filled */
  uint32_t PriorityMembership;
  uint32_t Bandwidth;
} MAL_PG_ENTRY;
static_assert(sizeof(MAL_PG_ENTRY) == 12, "MAL_PG_ENTRY");

typedef struct MAL_PG_PROPERTIES {
  struct {
    MAL_PG_ENTRY PG[MAL_PRIORITY_GROUPS];
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Enabled;
    uint32_t NumPGSupported;
    uint32_t PG15PriorityMembership;
  } Admin;
  struct {
    MAL_PG_ENTRY PG[MAL_PRIORITY_GROUPS];
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Synced;
    uint32_t Error;
    uint32_t OperationalMode;
    uint32_t NumPGSupported;
    uint32_t PG15PriorityMembership;
  } Oper;
} MAL_PG_PROPERTIES;
static_assert(sizeof(MAL_PG_PROPERTIES) == 240, "MAL_PG_PROPERTIES");

/* Priority groups. MAL_SetPGProperties writes the administrator's three flags only.
 * Null: admin, oper and groups must not be null. */
RM_API RM_STATUS MAL_GetTags_PGSettings(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper);
RM_API RM_STATUS MAL_GetPGProperties(MAL_TAG port, MAL_PG_PROPERTIES* groups);
RM_API RM_STATUS MAL_SetPGProperties(MAL_TAG port, const MAL_PG_PROPERTIES* groups);
/* Two names of one call, which writes the administrator's memberships and bandwidths, and group 15.
 * Null: groups must not be null. */
RM_API RM_STATUS MAL_SetPGPriorities(MAL_TAG port, const MAL_PG_PROPERTIES* groups);
RM_API RM_STATUS MAL_SetPGBandwidths(MAL_TAG port, const MAL_PG_PROPERTIES* groups);

typedef struct MAL_QCN_PROPERTIES {
  struct {
    uint32_t Advertise;
    uint32_t Enabled;
    uint32_t CNPVBitMap;
    uint32_t ReadyBitMap; /* never filled */
    uint32_t Willing;
  } Admin;
  struct {
    uint32_t Advertise;
    uint32_t Enabled;
    uint32_t Error;
    uint32_t CNPVBitMap;
    uint32_t ReadyBitMap;
    uint32_t Willing;
  } Peer;
  struct {
    uint32_t Error;
    uint32_t OperationalMode;
    uint32_t CNPVBitMap;
    uint32_t ReadyBitMap;
    uint32_t Synced;
  } Oper;
} MAL_QCN_PROPERTIES;
static_assert(sizeof(MAL_QCN_PROPERTIES) == 64, "MAL_QCN_PROPERTIES");

/* Congestion notification. The writer applies the administrator's three flags.
 * Null: admin, oper, peer and qcn must not be null. */
RM_API RM_STATUS MAL_GetTags_QCN(MAL_TAG port, MAL_TAG* admin, MAL_TAG* oper, MAL_TAG* peer);
RM_API RM_STATUS MAL_GetQCNProperties(MAL_TAG port, MAL_QCN_PROPERTIES* qcn);
RM_API RM_STATUS MAL_SetQCNProperties(MAL_TAG port, const MAL_QCN_PROPERTIES* qcn);

#define MAL_MAX_APP_TLVS 15u

typedef struct MAL_APP_TLV_ENTRY {
  uint32_t ProtocolSelector;
  uint32_t ProtocolID;
  uint32_t PriorityBitMap;
  uint32_t OUI;
} MAL_APP_TLV_ENTRY;
static_assert(sizeof(MAL_APP_TLV_ENTRY) == 16, "MAL_APP_TLV_ENTRY");

typedef struct MAL_APP_TLV_PROPERTIES {
  struct {
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Enabled;
    MAL_APP_TLV_ENTRY TLV[MAL_MAX_APP_TLVS];
  } Admin;
  struct {
    uint32_t Willing;
    uint32_t Advertise;
    uint32_t Synced;
    uint32_t Error;
    uint32_t OperationalMode;
    MAL_APP_TLV_ENTRY TLV[MAL_MAX_APP_TLVS];
  } Oper;
} MAL_APP_TLV_PROPERTIES;
static_assert(sizeof(MAL_APP_TLV_PROPERTIES) == 512, "MAL_APP_TLV_PROPERTIES");

/* Application TLVs. Entries behind the last stay as they were; the writer applies the administrator's three flags.
 * Null: tlvs must not be null. */
RM_API RM_STATUS MAL_GetAppTlvProperties(MAL_TAG port, MAL_APP_TLV_PROPERTIES* tlvs);
RM_API RM_STATUS MAL_SetAppTlvProperties(MAL_TAG port, const MAL_APP_TLV_PROPERTIES* tlvs);
/* The OUI is not sent. Null: entry must not be null. */
RM_API RM_STATUS MAL_AddAppTlv(MAL_TAG port, const MAL_APP_TLV_ENTRY* entry);
/* Deletes them all. A delete that is refused is not reported. */
RM_API RM_STATUS MAL_DelAppTlv(MAL_TAG port);

/* Always RM_STATUS_ERROR_NOT_SUPPORTED. Null: record must not be null. */
RM_API RM_STATUS MAL_GetTlvProperties(MAL_TAG port, void* record);
RM_API RM_STATUS MAL_SetTlvProperties(MAL_TAG port, const void* record);
