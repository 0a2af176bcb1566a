/* The model of converged adapters. A NIC or iSCSI function is named by its permanent MAC address followed by two zero
 * bytes (a logical iSCSI HBA has its index in byte 6), an FCoE function by its WWPN. Tags are nodes of the zari
 * property tree. The model lives from LRM_InitLib to the last LRM_ExitLib; without it a call answers
 * RM_STATUS_ERROR_NOT_SUPPORTED unless it says otherwise. Every buffer is the caller's. */
#pragma once

#include <hbarm/attribute_tags.h>
#include <hbarm/diag_results.h>
#include <hbarm/status.h>

/* The kinds of function, as RM_ATTR_PORT_KIND reports them. */
#define RM_CNA_TYPE_ISCSI 1u
#define RM_CNA_TYPE_FCOE 2u
#define RM_CNA_TYPE_NIC 3u
#define RM_CNA_TYPE_ROCE 6u

/* Link states, as RM_ATTR_PORT_STATE reports them. */
#define RM_CNA_LINK_OTHER 1u
#define RM_CNA_LINK_UP 2u
#define RM_CNA_LINK_DOWN 6u
#define RM_CNA_LINK_PORT_DISABLED 22u
#define RM_CNA_LINK_NOT_APPLICABLE 23u

/* Builds the model, or with `force` builds it anew. No other converged call may run meanwhile. */
RM_API RM_STATUS CvnInitCNAMgmt(int force);
/* Discards it together with the model of the Fibre Channel ports. Always succeeds. */
RM_API RM_STATUS CvnClearCNAMgmt(void);

/* A NIC function may also be named by its current MAC address here. Null: board and name must not be null. */
RM_API RM_STATUS CvnGetCNABoardNum(HBA_NAME name, uint32_t* board);
RM_API RM_STATUS CvnGetCNAHbaName(uint32_t board, HBA_NAME* name);
/* The number of converged boards. Go by `count` alone: the status is never RM_STATUS_OK.
 * Null: count must not be null. */
RM_API RM_STATUS CvnGetCNABoardCount(uint32_t* count);
/* The names of all functions on this function's port. `count` is the capacity going in and their number coming out;
 * RM_STATUS_ERROR_MORE_DATA when they do not fit. Null: names and count give 1. Short: 7, needed count written back. */
RM_API RM_STATUS CvnCNAGetFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count);

/* The tags of a NIC or iSCSI function; RM_STATUS_ERROR for an unknown name. For an iSCSI function's own name `index`
 * selects a logical HBA going in (RM_STATUS_ERROR_ILLEGAL_INDEX when there is none) and is their number coming out.
 * Null: adapterTag and functionTag give 1; logicalTag and index give 1 where an iSCSI function needs them. */
RM_API RM_STATUS CvnGetCNATags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                               uint32_t* index);
/* The tags of a function's controller and physical port. Null: adapterTag and portTag must not be null. */
RM_API RM_STATUS CvnGetCNAPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag);
RM_API RM_STATUS CvnGetCNAPortDiscoConfigTagsByBoardNum(uint32_t board, uint32_t* adapterTag, uint32_t* portTag);

/* What to refresh. The adapter and the port are read at most once in 3 seconds. */
#define RM_CNA_REFRESH_ADAPTER 1u
#define RM_CNA_REFRESH_PORT 2u
#define RM_CNA_REFRESH_ALL 4u
#define RM_CNA_REFRESH_LINK 8u
#define RM_CNA_REFRESH_ADAPTER_AND_PORT 10u
/* Brings the cache behind the getters below up to date. */
RM_API RM_STATUS CvnRefreshCNAAttrs(HBA_NAME name, uint32_t what);

/* One cached attribute, by its RM_ATTR_ tag. RM_STATUS_ERROR for an unknown name or tag. Most tags that belong to
 * another kind of function succeed and leave the output as it was. A text that does not fit into `size` bytes, at most
 * 256, is cut and then has no terminator. Null: buffer and value give 1. */
RM_API RM_STATUS CvnGetCNAAttrString(HBA_NAME name, uint32_t tag, uint8_t* buffer, uint32_t size);
RM_API RM_STATUS CvnGetCNAAttrInt32(HBA_NAME name, uint32_t tag, uint32_t* value);
RM_API RM_STATUS CvnGetCNAAttrInt64(HBA_NAME name, uint32_t tag, uint64_t* value);

#define RM_CNA_SPEED_TEXT_SIZE 255u
/* RM_ATTR_LINK_SPEED_TEXT, RM_ATTR_MAX_BANDWIDTH_TEXT or RM_ATTR_MIN_BANDWIDTH_TEXT, into a buffer of
 * RM_CNA_SPEED_TEXT_SIZE bytes. Null: buffer gives 1; unused must not be null. */
RM_API RM_STATUS CvnCNAGetPortSpeed(HBA_NAME name, char* buffer, uint32_t tag, uint32_t* unused);
/* A NIC or iSCSI function's configuration space. It writes 256 bytes whatever `size` says, so the buffer must hold at
 * least that many. `size` must be a multiple of 4 and at most 316. Null: buffer gives 1. */
RM_API RM_STATUS CvnCNAReadPCIRegisters(HBA_NAME name, uint8_t* buffer, uint32_t size);

typedef struct EventLog_Entry {
  uint32_t SequenceNumber;
  uint32_t TimeStamp;
  char Severity[256];
  char Description[256];
  uint32_t ErrorCode;
} EventLog_Entry;
static_assert(sizeof(EventLog_Entry) == 524 && offsetof(EventLog_Entry, Description) == 264, "EventLog_Entry");

typedef struct _RM_CNA_EVENT_LOG {
  uint32_t count; /* in: the room for entries; out: how many the adapter has */
  HLK_CXX_EXTENSION_BEGIN
  EventLog_Entry entries[];
  HLK_CXX_EXTENSION_END
} _RM_CNA_EVENT_LOG;
static_assert(offsetof(_RM_CNA_EVENT_LOG, entries) == 4, "_RM_CNA_EVENT_LOG");

/* RM_STATUS_ERROR_MORE_DATA when the entries do not fit. Null: log gives 1. */
RM_API RM_STATUS CvnGetCNAEventLog(HBA_NAME name, _RM_CNA_EVENT_LOG* log);
RM_API RM_STATUS CvnClearCNAEventLog(HBA_NAME name);

#define RM_CNA_BEACON_GET 0
#define RM_CNA_BEACON_SET 1
/* Null: state gives 1. */
RM_API RM_STATUS CvnCNABeaconing(HBA_NAME name, int op, RM_BEACON_STATE* state);
/* Runs a DMA or loopback test to its end, or until another thread sets DiagState to RM_DIAG_STATE_CANCELING. `pattern`
 * is a text in a buffer of at least 8 bytes; one of fewer than three characters is expanded there.
 * Null: results gives 1; pattern must not be null. */
RM_API RM_STATUS CvnCNALoopback(HBA_NAME name, RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors,
                                uint32_t infinite, char* pattern, rm_diag_results* results);
/* The self-test and the cable test of a 10GBase-T PHY. The status tells whether the test ran, the records what it
 * found. Null: results and tdr give 1. */
RM_API RM_STATUS CvnCNAMDIOSelfTest(HBA_NAME name, rm_diag_results* results);
RM_API RM_STATUS CvnCNATDRTest(HBA_NAME name, rm_diag_results* results, _RM_TDR_RESULTS* tdr);

/* The settings from here on answer RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER without a model. */

typedef struct RM_PERSONALITY {
  char Name[20]; /* not terminated when it fills the field */
  uint8_t reserved[44];
} RM_PERSONALITY;

typedef struct RM_PersonalityInfo {
  uint32_t NumberOfEntries;       /* in: the room for entries; out: how many the controller offers, at most 48 */
  uint32_t CurrentPersonalityInd; /* both stay as they were when no entry matches */
  uint32_t ConfigPersonalityInd;
  uint32_t reserved;
  HLK_CXX_EXTENSION_BEGIN
  RM_PERSONALITY entries[];
  HLK_CXX_EXTENSION_END
} RM_PersonalityInfo;
static_assert(sizeof(RM_PERSONALITY) == 64 && offsetof(RM_PersonalityInfo, entries) == 16, "RM_PersonalityInfo");

/* RM_STATUS_ERROR_MORE_DATA when the entries do not fit. Null: info gives 4. Short: 7, needed count written back. */
RM_API RM_STATUS CvnCNAGetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info);
/* At most 19 characters of the personality's name count. Null: personality gives 4. */
RM_API RM_STATUS CvnCNAChangeAdapterPersonality(HBA_NAME name, const char* personality);

/* The transmit throttle and VN tags exist on Dravon controllers only. Null: value gives 1. */
RM_API RM_STATUS CvnCNAGetPfcThrottle(HBA_NAME name, uint32_t* value);
RM_API RM_STATUS CvnCNASetPfcThrottle(HBA_NAME name, uint32_t value);
/* No controller lets this be changed. */
RM_API RM_STATUS CvnCNASetVNTagState(HBA_NAME name, uint32_t state);

#define RM_VNTAG_CONFIG_VERSION 1u
typedef struct rmvntagconfigInfo {
  uint8_t version;
  uint8_t reserved[3];
  char file[512]; /* the path of the provisioning file */
} rmvntagconfigInfo;
static_assert(sizeof(rmvntagconfigInfo) == 516, "rmvntagconfigInfo");
/* Null: config gives 4. */
RM_API RM_STATUS CvnCNASetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* config);

typedef uint32_t RM_PHY_SPEED_MODE;
#define RM_PHY_SPEED_DEFAULT 1u
#define RM_PHY_SPEED_AUTO_NEGOTIATE 2u
#define RM_PHY_SPEED_FORCE 3u
/* Not on Dravon controllers. `speed` may be null; a negative cable length is not sent. Null: speed may be null. */
RM_API RM_STATUS CvnCNASetPhyPortSpeed(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode, int cableLength);
