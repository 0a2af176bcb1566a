/* Data Center Bridging on the physical port that carries a converged function. Every record is the caller's.
 *
 * A flag reads 1 (on), 0 (off) or 2 (unresolved). On writing, RM_DCB_UNCHANGED leaves it as it is and any other value
 * gives RM_STATUS_ERROR_INVALID_VALUE; what was written before a failure stays. Bit n of a bit map is priority n.
 *
 * Every call answers RM_STATUS_ERROR_NULL_BUFFER without a record, RM_STATUS_ERROR_ILLEGAL_WWN for an unknown name,
 * RM_STATUS_ERROR_NOT_SUPPORTED for a port that is not converged, and RM_STATUS_ERROR_DCB_NOT_AVAILABLE, with nothing
 * written, while the port's DCBX state is unresolved. */
#pragma once

#include <hbarm/types.h>

#define RM_DCB_UNCHANGED 0xFFFFFFFFu

/* The values of `which`; only its low byte counts. No reader below offers the peer's view. */
#define RM_DCB_OPERATIONAL 0
#define RM_DCB_CONFIGURED 1
#define RM_DCB_PEER 2

typedef struct RM_CNA_LLDP {
  uint32_t TxState;
  uint32_t RxState;
  uint32_t PortDescriptionTLV;
  uint32_t SystemDescriptionTLV;
  uint32_t SystemNameTLV;
  uint32_t SystemCapabilitiesTLV;
  uint32_t reserved[4];
} RM_CNA_LLDP;
static_assert(sizeof(RM_CNA_LLDP) == 40, "RM_CNA_LLDP");

/* Null: lldp gives 186. */
RM_API RM_STATUS LRM_CNA_GetLldp(HBA_NAME name, RM_CNA_LLDP* lldp);
RM_API RM_STATUS LRM_CNA_SetLldp(HBA_NAME name, const RM_CNA_LLDP* lldp);

#define RM_DCBX_MODE_CIN 0u
#define RM_DCBX_MODE_CEE 1u
typedef struct RM_CNA_DCBX_VARS {
  uint32_t DCBXState;
  uint32_t OperatingVersion; /* the two versions cannot be written */
  uint32_t MaxVersion;
  uint32_t DCBXMode;
  uint32_t reserved[2];
} RM_CNA_DCBX_VARS;
static_assert(sizeof(RM_CNA_DCBX_VARS) == 24, "RM_CNA_DCBX_VARS");

/* Fills the record also when the state is unresolved, which then reads RM_DCB_UNCHANGED. Null: vars gives 186. */
RM_API RM_STATUS LRM_CNA_GetDcbxPortVars(HBA_NAME name, RM_CNA_DCBX_VARS* vars);
/* Switching DCBX on also makes the priority groups and application TLVs take part in it. Null: vars gives 186. */
RM_API RM_STATUS LRM_CNA_SetDcbxPortVars(HBA_NAME name, const RM_CNA_DCBX_VARS* vars);

typedef struct RM_CNA_PFC {
  uint32_t PriorityBitMap;
  uint32_t reserved0;
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error; /* these two in the operational view only */
  uint32_t Synced;
  uint32_t reserved1[8];
} RM_CNA_PFC;
static_assert(sizeof(RM_CNA_PFC) == 60 && offsetof(RM_CNA_PFC, Enabled) == 8, "RM_CNA_PFC");

/* Priority flow control. Another view gives RM_STATUS_ERROR_ARG. Null: pfc gives 186. */
RM_API RM_STATUS LRM_CNA_GetPFC(HBA_NAME name, RM_CNA_PFC* pfc, int32_t which);
/* Enabled stands for Willing and Advertise too. Null: pfc gives 186. */
RM_API RM_STATUS LRM_CNA_SetPFC(HBA_NAME name, const RM_CNA_PFC* pfc);

#define RM_PRIORITY_GROUPS 8u

/* One word for each priority group: its priorities, or its percentage of the bandwidth. A writer first clears all
 * groups, and does not undo that when the new values are refused. Null: bitmaps gives 186. */
RM_API RM_STATUS LRM_CNA_GetPGPriorityBitmaps(HBA_NAME name, uint32_t* bitmaps, int32_t which);
RM_API RM_STATUS LRM_CNA_SetPGPriorityBitmaps(HBA_NAME name, const uint32_t* bitmaps);
/* A ninth word holds group 15, which is left empty unless the function has RoCE.
 * Null: bitmaps and bandwidths give 186. */
RM_API RM_STATUS LRM_CNA_SetPGPriorityBitmapsExt(HBA_NAME name, const uint32_t* bitmaps);
RM_API RM_STATUS LRM_CNA_GetPGBandwidth(HBA_NAME name, uint32_t* bandwidths, int32_t which);
RM_API RM_STATUS LRM_CNA_SetPGBandwidth(HBA_NAME name, const uint32_t* bandwidths);

#define RM_CNA_PG_SETTING_VERSION 1u
typedef struct RM_CNA_PG_SETTING {
  uint32_t Version;
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved0[4];
  uint32_t Bandwidth[RM_PRIORITY_GROUPS];
  uint32_t PriorityMembership[RM_PRIORITY_GROUPS];
  uint32_t NumPGSupported;
  uint32_t PG15PriorityMembership; /* strict priority */
  uint32_t reserved1[3];
} RM_CNA_PG_SETTING;
static_assert(sizeof(RM_CNA_PG_SETTING) == 124 && offsetof(RM_CNA_PG_SETTING, Bandwidth) == 40, "RM_CNA_PG_SETTING");

/* Zero the record first: a Dravon's operational view may leave groups unwritten. Null: setting gives 186. */
RM_API RM_STATUS LRM_CNA_GetPGSetting(HBA_NAME name, RM_CNA_PG_SETTING* setting, int32_t which);
/* Writes the groups, group 15 only for a function with RoCE, and switches all three flags on.
 * Null: setting gives 186. */
RM_API RM_STATUS LRM_CNA_SetPGSetting(HBA_NAME name, const RM_CNA_PG_SETTING* setting);

typedef struct RM_CNA_APP_TLV_ENTRY {
  uint32_t ProtocolSelector;
  uint32_t ProtocolID; /* an ethertype or a port number; 0 ends the table */
  uint32_t OUI;
  uint32_t PriorityBitMap;
} RM_CNA_APP_TLV_ENTRY;

#define RM_CNA_APP_TLV_VERSION 2u
#define RM_MAX_APP_TLVS 15u
typedef struct RM_CNA_APP_TLV {
  uint32_t Version;
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error; /* these two in the operational view only */
  uint32_t Synced;
  uint32_t reserved0[4];
  RM_CNA_APP_TLV_ENTRY Entries[RM_MAX_APP_TLVS];
  uint32_t reserved1[4];
} RM_CNA_APP_TLV;
static_assert(sizeof(RM_CNA_APP_TLV) == 296 && offsetof(RM_CNA_APP_TLV, Entries) == 40, "RM_CNA_APP_TLV");

/* Null: table gives 186. */
RM_API RM_STATUS LRM_CNA_GetTLV(HBA_NAME name, RM_CNA_APP_TLV* table, int32_t which);
/* Replaces the table and switches all three flags on. RoCE over UDP is given the priorities of RoCE over Ethernet, in
 * the caller's record too. Null: table gives 186. */
RM_API RM_STATUS LRM_CNA_SetTLV(HBA_NAME name, RM_CNA_APP_TLV* table);

/* Nothing fills the peer's members. */
typedef struct RM_CNA_CEE_PARAMS {
  RM_CNA_LLDP Lldp;
  RM_CNA_DCBX_VARS DcbxVars;
  RM_CNA_PFC PfcConfigured;
  RM_CNA_PFC PfcPeer;
  RM_CNA_PFC PfcOperational;
  RM_CNA_PG_SETTING PgOperational;
  RM_CNA_PG_SETTING PgPeer;
  RM_CNA_PG_SETTING PgConfigured;
  RM_CNA_APP_TLV TlvOperational;
  RM_CNA_APP_TLV TlvPeer;
  RM_CNA_APP_TLV TlvConfigured;
  uint32_t UseDefaults; /* 1: read the defaults for the protocols in the port's table; cleared by that */
  uint32_t reserved[3];
} RM_CNA_CEE_PARAMS;
static_assert(sizeof(RM_CNA_CEE_PARAMS) == 1520 && offsetof(RM_CNA_CEE_PARAMS, PgConfigured) == 492 &&
                  offsetof(RM_CNA_CEE_PARAMS, UseDefaults) == 1504,
              "RM_CNA_CEE_PARAMS");

/* All of the above at once. Every member is attempted, and the last failure is the result. Null: params gives 186. */
RM_API RM_STATUS LRM_CNA_GetCEE_Params(HBA_NAME name, RM_CNA_CEE_PARAMS* params);
RM_API RM_STATUS LRM_CNA_SetCEE_Params(HBA_NAME name, RM_CNA_CEE_PARAMS* params);

#define RM_CNA_QCN_SETTING_MARK 3u
typedef struct RM_CNA_QCN_SETTING {
  uint32_t reserved0;
  uint32_t mark; /* RM_CNA_QCN_SETTING_MARK after a read */
  uint32_t Enabled;
  uint32_t Willing;
  uint32_t Advertise;
  uint32_t Error;
  uint32_t Synced;
  uint32_t reserved1[4];
  uint32_t CNPVBitMap;
  uint32_t ReadyBitMap;
  uint32_t reserved2[4];
} RM_CNA_QCN_SETTING;
static_assert(sizeof(RM_CNA_QCN_SETTING) == 68 && offsetof(RM_CNA_QCN_SETTING, CNPVBitMap) == 44, "RM_CNA_QCN_SETTING");

#define RM_CNA_QCN_PARAMS_VERSION 1u
typedef struct RM_CNA_QCN_PARAMS {
  uint32_t Version; /* 0 in the defaults */
  RM_CNA_QCN_SETTING QcnConfigured;
  RM_CNA_QCN_SETTING QcnPeer;
  RM_CNA_QCN_SETTING QcnOperational;
  uint32_t UseDefaults; /* as in RM_CNA_CEE_PARAMS */
  uint32_t reserved[4];
} RM_CNA_QCN_PARAMS;
static_assert(sizeof(RM_CNA_QCN_PARAMS) == 228 && offsetof(RM_CNA_QCN_PARAMS, UseDefaults) == 208, "RM_CNA_QCN_PARAMS");

/* Congestion notification. Only the three configured flags can be written; there a null record gives
 * RM_STATUS_ERROR_ARG. Null: params gives 186. Null for LRM_CNA_SetQCN_Params: params gives 4. */
RM_API RM_STATUS LRM_CNA_GetQCN_Params(HBA_NAME name, RM_CNA_QCN_PARAMS* params);
RM_API RM_STATUS LRM_CNA_SetQCN_Params(HBA_NAME name, const RM_CNA_QCN_PARAMS* params);

/* CvnGetCNATags behind the checks of the calls above; RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER for a Fibre Channel
 * port. Null: adapterTag and functionTag give 1; logicalTag and index give 1 where an iSCSI function needs them. */
RM_API RM_STATUS CVN_CNA_GetTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                                 uint32_t* index);
