/* The 10GBase-T PHY of a converged port. Units and result codes are the provider's. */
#pragma once

#include <hbarm/mal/values.h>

/* Bits of DiagStatus. */
#define MAL_BASET_LINK_PARTNER_AUTO_NEG_ABILITY 0x1u
#define MAL_BASET_LINK_STATE 0x4u
#define MAL_BASET_AUTO_NEG_ABILITY 0x8u
#define MAL_BASET_REMOTE_FAULT_DETECTED 0x10u
#define MAL_BASET_AUTO_NEG_STATUS 0x20u
#define MAL_BASET_XAUI_LINK_STATE 0x40u
#define MAL_BASET_MASTER_SLAVE_3 0x200u
#define MAL_BASET_MASTER_SLAVE_2 0x400u
#define MAL_BASET_MASTER_SLAVE_1 0x800u
#define MAL_BASET_ADVERT_100BASET 0x10000u
#define MAL_BASET_ADVERT_1000BASET 0x20000u
#define MAL_BASET_ADVERT_10GBASET 0x40000u
#define MAL_BASET_LINK_SPEED_3 0x80000u
#define MAL_BASET_LINK_SPEED_2 0x100000u
#define MAL_BASET_LINK_SPEED_1 0x200000u
#define MAL_BASET_ESTIMATED_LENGTH 0xFF000000u

typedef struct MAL_10GBASET_ATTRIBUTES {
  uint32_t DiagStatus;
  uint32_t TimeSinceLinkHigh;
  uint32_t TimeSinceLinkLow;
  uint32_t AverageMSEPairA;
  uint32_t AverageMSEPairB;
  uint32_t AverageMSEPairC;
  uint32_t AverageMSEPairD;
  uint32_t LDPCFrameHigh;
  uint32_t LDPCFrameLow;
  uint32_t PHYCRC8High;
  uint32_t PHYCRC8Low;
  uint32_t Temperature;
  uint32_t PairASNR;
  uint32_t PairBSNR;
  uint32_t PairCSNR;
  uint32_t PairDSNR;
  uint32_t CableNVP; /* 0 when the PHY has none */
  uint32_t LinkDownReason;
} MAL_10GBASET_ATTRIBUTES;
static_assert(sizeof(MAL_10GBASET_ATTRIBUTES) == 72, "MAL_10GBASET_ATTRIBUTES");

typedef struct MAL_10GBASET_STATISTICS {
  uint32_t MDIPLLEventCounter;
  uint32_t MDI10GLinkupTimeCounter; /* never filled */
  uint32_t EMI10GEventCounter;
  uint64_t PHYFrameCounter;
  uint64_t MDICRC8Counter; /* never filled */
} MAL_10GBASET_STATISTICS;
static_assert(sizeof(MAL_10GBASET_STATISTICS) == 32, "MAL_10GBASET_STATISTICS");

typedef struct MAL_TDR_RESULT {
  uint32_t PairAResult;
  uint32_t PairBResult;
  uint32_t PairCResult;
  uint32_t PairDResult;
  uint32_t PairALengthEstimation;
  uint32_t PairBLengthEstimation;
  uint32_t PairCLengthEstimation;
  uint32_t PairDLengthEstimation;
  uint32_t NVPUsed;
} MAL_TDR_RESULT;
static_assert(sizeof(MAL_TDR_RESULT) == 36, "MAL_TDR_RESULT");

/* The PHY's state and its counters. Null: attributes and statistics must not be null. */
RM_API RM_STATUS MAL_10GBaseT_GetAttributes(MAL_TAG port, MAL_10GBASET_ATTRIBUTES* attributes);
RM_API RM_STATUS MAL_10GBaseT_GetStatistics(MAL_TAG port, MAL_10GBASET_STATISTICS* statistics);
/* RM_STATUS_ERROR_UNSUPPORTED_BY_FIRMWARE when the PHY says that it cannot. */
RM_API RM_STATUS MAL_10GBaseT_ClearCounters(MAL_TAG port);

/* The MDIO self-test. Null: result must not be null. */
RM_API RM_STATUS MAL_10GBaseT_SelfTest(MAL_TAG port);
RM_API RM_STATUS MAL_10GBaseT_GetSelfTestResult(MAL_TAG port, uint32_t* result);

/* The cable test, and the nominal velocity of propagation that it reckons with. Null: result must not be null. */
RM_API RM_STATUS MAL_10GBaseT_SetCableNVP(MAL_TAG port, uint32_t nvp);
RM_API RM_STATUS MAL_10GBaseT_RunTDR(MAL_TAG port);
RM_API RM_STATUS MAL_10GBaseT_GetTDRResult(MAL_TAG port, MAL_TDR_RESULT* result);
