/* The circular log that SLI-4 firmware writes into host memory (RAS). HLK_NOT_SUPPORTED where there is none. */
#pragma once

#include <hlk/export.h>
#include <hlk/status.h>

#define HLK_RAS_NOT_ENABLED 3u
/* From a start or a stop. */
#define HLK_RAS_INVALID_REQUEST 4u
#define HLK_RAS_IN_USE_ELSEWHERE 5u
#define HLK_RAS_ALREADY_STARTED 6u
#define HLK_RAS_NOT_STARTED 7u
/* From a read. */
#define HLK_RAS_STILL_RUNNING 9u

typedef struct HLK_RAS_SETTING {
  uint8_t enable;
  uint8_t level;
} HLK_RAS_SETTING;
static_assert(sizeof(HLK_RAS_SETTING) == 2, "HLK_RAS_SETTING");

#define HLK_RAS_SIZE_UNIT 262144u

typedef struct HLK_PACKED HLK_RAS_CONFIG {
  uint8_t state;
  uint8_t level;
  uint32_t sizeUnits;
} HLK_RAS_CONFIG;
static_assert(sizeof(HLK_RAS_CONFIG) == 6, "HLK_RAS_CONFIG");

/* Null: setting and config must not be null. */
HLK_API uint32_t HLK_SetRasConfig(uint32_t board, const HLK_RAS_SETTING* setting);
HLK_API uint32_t HLK_GetRasConfig(uint32_t board, HLK_RAS_CONFIG* config);

#define HLK_FWLOG_ACTION_READ 0u
#define HLK_FWLOG_ACTION_STOP 1u
#define HLK_FWLOG_ACTION_START 2u

typedef struct HLK_FWLOG_CONFIG {
  uint8_t unused;
  uint8_t action;
  uint8_t state;       /* out from a read: 1 while the log runs */
  uint8_t level;       /* in for a start, else out */
  uint32_t bufferSize; /* out from a read or a stop, in bytes */
} HLK_FWLOG_CONFIG;
static_assert(sizeof(HLK_FWLOG_CONFIG) == 8, "HLK_FWLOG_CONFIG");

/* A stop that gives HLK_RAS_NOT_STARTED fills the record too. Null: config must not be null. */
HLK_API uint32_t HLK_FwLogConfig(uint32_t board, HLK_FWLOG_CONFIG* config);

typedef struct HLK_RAS_LOG_REQUEST {
  uint32_t readOffset;
  uint32_t readSize;
  void* buffer;
  uint32_t lwpd_offset; /* out: the last byte that the firmware wrote */
  uint32_t lwpd_wrap_count;
} HLK_RAS_LOG_REQUEST;

/* With `readData`, copies a stretch of the log into the buffer; without, fills the two position words.
 * Null: request must not be null. */
HLK_API uint32_t HLK_GetRasLog(uint32_t board, HLK_RAS_LOG_REQUEST* request, uint8_t readData);

typedef struct HLK_FWLOG_REQUEST {
  uint32_t unused;
  uint32_t readOffset;
  uint32_t readSize;
  uint32_t lwpd_offset;
  uint32_t lwpd_wrap_count;
  void* buffer;
} HLK_FWLOG_REQUEST;
static_assert(sizeof(HLK_FWLOG_REQUEST) == 32 && offsetof(HLK_FWLOG_REQUEST, buffer) == 24, "HLK_FWLOG_REQUEST");

/* The same; an offset and a size of 0 ask for the position. A log that has wrapped begins behind lwpd_offset.
 * Null: request must not be null. */
HLK_API uint32_t HLK_GetFwLog(uint32_t board, HLK_FWLOG_REQUEST* request);
