/* What the diagnostic tests report. */
#pragma once

#include <hbarm/types.h>

typedef uint32_t RM_DIAG_TEST;
#define RM_DIAG_TEST_POST 1u
#define RM_DIAG_TEST_FC_LOOPBACK 2u
#define RM_DIAG_TEST_PCI_LOOPBACK 3u
#define RM_DIAG_TEST_ECHO 4u
#define RM_DIAG_TEST_DDR_DMA 8u
#define RM_DIAG_TEST_MAC_LOOPBACK 9u
#define RM_DIAG_TEST_PHY_LOOPBACK 10u
#define RM_DIAG_TEST_EXTERNAL_LOOPBACK 11u
#define RM_DIAG_TEST_MDIO 12u
#define RM_DIAG_TEST_TDR 13u
#define RM_DIAG_TEST_DOWNLOAD 14u
#define RM_DIAG_TEST_DPORT 15u
#define RM_DIAG_TEST_FTR 16u

/* DiagState. */
#define RM_DIAG_STATE_QUEUED 1u
#define RM_DIAG_STATE_RUNNING 2u
#define RM_DIAG_STATE_PAUSED 3u
#define RM_DIAG_STATE_CANCELING 4u
#define RM_DIAG_STATE_CANCELED 5u
#define RM_DIAG_STATE_FINISHED 6u

/* Further states of a D_Port record, where RM_DIAG_STATE_FINISHED means refused for the reason in OverallTestResult. */
#define RM_DPORT_STATE_STARTING 7u
#define RM_DPORT_STATE_START_FAILED 8u
#define RM_DPORT_STATE_BOARD_IN_USE 9u

/* DiagStatus. */
#define RM_DIAG_STATUS_PASSED 0u
#define RM_DIAG_STATUS_FAILED 1u
#define RM_DIAG_STATUS_ERROR_TIMEOUT 4u
#define RM_DIAG_STATUS_ERROR_TRANSMIT 5u
#define RM_DIAG_STATUS_ERROR_MISCOMPARE 6u
#define RM_DIAG_STATUS_ERROR_MAILBOX 7u
#define RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED 8u
#define RM_DIAG_STATUS_ERROR_ECHO_FAILED 9u
#define RM_DIAG_STATUS_ECHO_TARGET_UNREACHABLE 10u
#define RM_DIAG_STATUS_ERROR_OVERHEATED 11u
#define RM_DIAG_STATUS_ERROR_BUSY 12u
#define RM_DIAG_STATUS_ERROR_UNKNOWN_TEST 20u
#define RM_DIAG_STATUS_ERROR_MDIO_INCOMPLETE 21u
#define RM_DIAG_STATUS_ERROR_MDIO_FAILED 22u
#define RM_DIAG_STATUS_ECHO_INVALID_DATA 24u

typedef struct rm_diag_results {
  RM_DIAG_TEST DiagTest;
  uint32_t DiagState;
  uint32_t NumCycles;
  uint32_t ComplCycles;
  uint32_t TimeToExecute; /* milliseconds */
  uint32_t DiagStatus;
  uint32_t AddlErrInfo;
  uint32_t CycleErrors;
  uint32_t XmitErrors;
  uint32_t RecvErrors;
  uint32_t DataMiscompares;
  uint8_t TrunkLink; /* 0: none; n: link n - 1 of a trunk */
  uint8_t reserved[3];
} rm_diag_results;
static_assert(sizeof(rm_diag_results) == 48 && offsetof(rm_diag_results, DiagStatus) == 20, "rm_diag_results");

/* A cable test's findings for the pairs A to D. */
typedef struct _RM_TDR_RESULTS {
  uint8_t PairResult[4];
  uint32_t PairLengthEstimation[4];
} _RM_TDR_RESULTS;
static_assert(sizeof(_RM_TDR_RESULTS) == 20, "_RM_TDR_RESULTS");

typedef uint32_t RM_BEACON_STATE;
#define RM_BEACON_UNKNOWN 1u /* or the port has no beacon */
#define RM_BEACON_OFF 2u
#define RM_BEACON_ON 3u

#define RM_DPORT_PHASE_ERR 0x01u
#define RM_DPORT_MAX_PHASES 32u

typedef struct RM_DPORT_PHASE {
  uint8_t PhaseResult;
  uint8_t Phase;
  uint8_t Err; /* RM_DPORT_PHASE_ERR */
  uint8_t reserved;
  union {
    uint32_t PhaseLatency; /* without errors */
    uint32_t LocDetErrs;   /* with errors */
  };
  uint32_t RemDetErrs;
} RM_DPORT_PHASE;
static_assert(sizeof(RM_DPORT_PHASE) == 12, "RM_DPORT_PHASE");

typedef struct _RM_DIAG_RESULTS_DPORT {
  rm_diag_results header;
  uint8_t OverallTestResult; /* for a refused test, the status of the refusal */
  uint8_t NumPhases;
  uint8_t reserved0[2];
  uint32_t RoundTripLatency;
  uint32_t LinkDistance;
  uint16_t FrameSize;
  uint16_t BuffersRequired;
  RM_DPORT_PHASE phases[RM_DPORT_MAX_PHASES];
  uint8_t reserved1[64];
} _RM_DIAG_RESULTS_DPORT;
static_assert(sizeof(_RM_DIAG_RESULTS_DPORT) == 512 && offsetof(_RM_DIAG_RESULTS_DPORT, phases) == 64,
              "_RM_DIAG_RESULTS_DPORT");

#define RM_FTR_MAX_HOPS 20u

/* Why a trace route failed, as the test's error code. */
#define RM_FTR_FAILED 27u
#define RM_FTR_ADAPTER_BUSY 28u
#define RM_FTR_UNKNOWN_PORT 31u
#define RM_FTR_NO_ADAPTER 32u /* the HBA API does not list the port */
#define RM_FTR_NOT_SUPPORTED 33u
#define RM_FTR_NO_RESPONSE 34u
#define RM_FTR_TOO_MANY_HOPS 35u
#define RM_FTR_PORT_NOT_IN_FABRIC 36u
#define RM_FTR_NO_COMMON_ZONE 37u
#define RM_FTR_NO_ROUTE 38u
#define RM_FTR_FABRIC_BUSY 39u
#define RM_FTR_UNABLE 40u
#define RM_FTR_IN_PROGRESS 41u

/* One switch on a traced route. */
typedef struct RM_FTR_HOP {
  HBA_NAME switchName;
  uint32_t domainId;
  HBA_NAME ingressPortName;
  uint32_t ingressPortNumber;
  HBA_NAME egressPortName;
  uint32_t egressPortNumber;
  uint8_t spare[8];
} RM_FTR_HOP;
static_assert(sizeof(RM_FTR_HOP) == 44, "RM_FTR_HOP");

typedef struct _RM_DiagResultsFTR {
  uint32_t reserved;
  uint32_t hopCount;
  RM_FTR_HOP hops[RM_FTR_MAX_HOPS];
  uint8_t spare[8];
} _RM_DiagResultsFTR;
static_assert(sizeof(_RM_DiagResultsFTR) == 896, "_RM_DiagResultsFTR");
