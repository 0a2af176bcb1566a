/* The commands of Kettor, the FCoE ASIC of Sabrel boards, one call each. None takes a lock or changes the ASIC's mode
 * by itself. A command that is not delivered or that the ASIC refuses gives RM_STATUS_ERROR and leaves a fixed-size
 * record as it was. Every record is the caller's and begins with the ASIC's status word. */
#pragma once

#include <hbarm/types.h>

#define RM_KETTOR_IMAGE_OPERATIONAL 0u
#define RM_KETTOR_IMAGE_GOLDEN 1u

#define RM_KETTOR_MODE_NORMAL 0u
#define RM_KETTOR_MODE_MAINTENANCE 1u

#define RM_KETTOR_FW_OPERATIONAL 0xABCD0001u
#define RM_KETTOR_FW_GOLDEN 0xABCD0002u
#define RM_KETTOR_FW_DIAGNOSTIC 0xABCD0003u

#define RM_KETTOR_MAX_WRITE_WORDS 4u
#define RM_KETTOR_SFP_PAGE_SIZE 256

typedef struct RM_KETTOR_INIT {
  uint32_t status;
  uint32_t BBCredit;
  uint32_t FrameSize;
  uint8_t FwVersion[4]; /* the most significant part last */
  uint32_t ResetStatus;
  uint32_t MaintStatus;
  uint32_t FwType;
  uint32_t FruDataValid;
} RM_KETTOR_INIT;
static_assert(sizeof(RM_KETTOR_INIT) == 32, "RM_KETTOR_INIT");

/* By channel. */
typedef struct RM_KETTOR_SETTINGS {
  uint32_t PauseType[2];
  uint32_t Priority[2];
  uint32_t FcoeCos[2];
  uint32_t UifPortType[2];
} RM_KETTOR_SETTINGS;

typedef struct RM_KETTOR_CONFIG {
  uint32_t status;
  RM_KETTOR_SETTINGS Default;
  uint32_t LogConfigSize;
  uint32_t PanicLogSize;
  uint32_t DcxPresent[2];
  RM_KETTOR_SETTINGS Current;
  uint32_t FcoeFormat;
  uint32_t FcoeFormatCurrent;
  uint32_t FcoeFormatSupported;
} RM_KETTOR_CONFIG;
static_assert(sizeof(RM_KETTOR_CONFIG) == 96, "RM_KETTOR_CONFIG");

typedef struct RM_KETTOR_FRU_DATA {
  uint32_t status;
  uint8_t mac[2][8]; /* six bytes each, the least significant first */
  uint32_t flags;
} RM_KETTOR_FRU_DATA;
static_assert(sizeof(RM_KETTOR_FRU_DATA) == 24, "RM_KETTOR_FRU_DATA");

typedef struct RM_KETTOR_COUNTER {
  uint32_t low;
  uint32_t high;
} RM_KETTOR_COUNTER;

typedef struct RM_KETTOR_ASIC_STATS {
  uint32_t status;
  RM_KETTOR_COUNTER counters[191];
} RM_KETTOR_ASIC_STATS;
static_assert(sizeof(RM_KETTOR_ASIC_STATS) == 1532, "RM_KETTOR_ASIC_STATS");

/* The Ethernet ports 0 to 3 fill all counters, the Fibre Channel ports 4 and 5 the first 24. */
typedef struct RM_KETTOR_PORT_STATS {
  uint32_t status;
  RM_KETTOR_COUNTER counters[51];
} RM_KETTOR_PORT_STATS;
static_assert(sizeof(RM_KETTOR_PORT_STATS) == 412, "RM_KETTOR_PORT_STATS");

typedef struct RM_KETTOR_LIF_STATS {
  uint32_t status;
  RM_KETTOR_COUNTER counters[8];
} RM_KETTOR_LIF_STATS;
static_assert(sizeof(RM_KETTOR_LIF_STATS) == 68, "RM_KETTOR_LIF_STATS");

typedef struct RM_KETTOR_DIAG_LOG {
  uint32_t status;
  uint32_t header;
  uint32_t data[512];
} RM_KETTOR_DIAG_LOG;
static_assert(sizeof(RM_KETTOR_DIAG_LOG) == 2056, "RM_KETTOR_DIAG_LOG");

/* The front of a panic log; its entries follow. The 32-bit words are as the ASIC sent them. */
typedef struct RM_KETTOR_PANIC_LOG {
  uint32_t status;
  uint32_t reserved;
  uint32_t Type;
  uint32_t RegsEpc;
  uint32_t RegsCp0Cause;
  uint32_t RegsCp0Stat;
  uint32_t RegsGp[32];
  uint16_t LogPresent;
  uint16_t NumEntries;
  uint16_t EntrySize;
  uint16_t HeadEntry;
} RM_KETTOR_PANIC_LOG;
static_assert(sizeof(RM_KETTOR_PANIC_LOG) == 160, "RM_KETTOR_PANIC_LOG");

/* Reboots the ASIC, or changes its mode. RM_STATUS_ERROR_ARG for an unknown image or mode. */
RM_API RM_STATUS CRM_KettorCmd_Reset(uint32_t board, uint32_t image);
RM_API RM_STATUS CRM_KettorCmd_SetMode(uint32_t board, uint32_t mode);

/* Each reads its record. Null: init, config, fru, statistics, log and mode must not be null. */
RM_API RM_STATUS CRM_KettorCmd_GetInit(uint32_t board, RM_KETTOR_INIT* init);
RM_API RM_STATUS CRM_KettorCmd_GetConfig(uint32_t board, RM_KETTOR_CONFIG* config);
RM_API RM_STATUS CRM_KettorCmd_GetFruData(uint32_t board, RM_KETTOR_FRU_DATA* fru);
RM_API RM_STATUS CRM_KettorCmd_GetAsicStats(uint32_t board, RM_KETTOR_ASIC_STATS* statistics);
RM_API RM_STATUS CRM_KettorCmd_GetPortStats(uint32_t board, uint32_t port, RM_KETTOR_PORT_STATS* statistics);
RM_API RM_STATUS CRM_KettorCmd_GetLifStats(uint32_t board, uint32_t lif, RM_KETTOR_LIF_STATS* statistics);
RM_API RM_STATUS CRM_KettorCmd_GetDiagLog(uint32_t board, RM_KETTOR_DIAG_LOG* log);
RM_API RM_STATUS CRM_KettorCmd_GetLbMode(uint32_t board, uint32_t port, uint32_t* mode);

/* Reads the transceiver's two pages, RM_KETTOR_SFP_PAGE_SIZE bytes each. Null: pageA0 and pageA2 must not be null. */
RM_API RM_STATUS CRM_KettorCmd_GetSfpData(uint32_t board, uint8_t* pageA0, uint8_t* pageA2);

/* These receive straight into the caller's `length` bytes. The list of logs needs LogConfigSize + 8 of them, a log its
 * entries and 8 more, the panic log PanicLogSize. Null: buffer must not be null. */
RM_API RM_STATUS CRM_KettorCmd_GetLogConfig(uint32_t board, void* buffer, uint32_t length);
RM_API RM_STATUS CRM_KettorCmd_GetLogData(uint32_t board, uint32_t log, void* buffer, uint32_t length);
RM_API RM_STATUS CRM_KettorCmd_GetPanicLog(uint32_t board, void* buffer, uint32_t length);

/* RM_STATUS_ERROR_ARG unless `length` bytes hold the status word and `wordCount` more.
 * Null: buffer must not be null. */
RM_API RM_STATUS CRM_KettorCmd_ReadMem(uint32_t board, uint32_t address, uint32_t wordCount, void* buffer,
                                       uint32_t length);

/* Writes the first `wordCount` of the four words; RM_STATUS_ERROR_ARG for more. */
RM_API RM_STATUS CRM_KettorCmd_WriteMem(uint32_t board, uint32_t address, uint32_t wordCount, uint32_t w0, uint32_t w1,
                                        uint32_t w2, uint32_t w3);

/* The high word of an address holds its first two bytes. */
RM_API RM_STATUS CRM_KettorCmd_SetFruData(uint32_t board, uint32_t mac0High, uint32_t mac0Low, uint32_t mac1High,
                                          uint32_t mac1Low, uint32_t flags);

/* For testing the ASIC: loops a port back, runs its self-test, makes it panic. */
RM_API RM_STATUS CRM_KettorCmd_Loopback(uint32_t board, uint32_t port, uint32_t mode);
RM_API RM_STATUS CRM_KettorCmd_Diagnostic(uint32_t board, uint32_t loopCount);
RM_API RM_STATUS CRM_KettorCmd_Panic(uint32_t board);
