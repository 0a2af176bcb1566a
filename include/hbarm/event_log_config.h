/* The configuration of a converged controller's firmware event log. */
#pragma once

#include <hbarm/types.h>

#define RM_EVENTLOG_MAX_MODES 4u
#define RM_EVENTLOG_MAX_MODULES 64u

/* Bits of SupportedModeMask. */
#define RM_EVENTLOG_MODE_UART 0x1u
#define RM_EVENTLOG_MODE_RAM 0x2u

/* Trace levels run up to 11; -1 and 0 leave the level as it is. */
#define RM_EVENTLOG_LEVEL_OFF 1

/* Where an EFD dump takes its snapshot from. */
enum { RM_SNAPSHOT_FLASH = 0, RM_SNAPSHOT_RAM = 1, RM_SNAPSHOT_DDR = 2 };

/* One log destination of a module. A mask of -1 stays as it is. */
typedef struct RM_EVENTLOG_MODE_ENTRY {
  int32_t PortMask;        /* 4 bits */
  int32_t PCIFunctionMask; /* 4 or 8 bits, as the controller has */
  int32_t TraceLevel;
  char Mode[8]; /* "UART", "RAM", "NVRAM" or "TFTP"; an empty one ends the list */
} RM_EVENTLOG_MODE_ENTRY;
static_assert(sizeof(RM_EVENTLOG_MODE_ENTRY) == 20, "RM_EVENTLOG_MODE_ENTRY");

typedef struct RM_EVENTLOG_MODULE_CONFIG {
  RM_EVENTLOG_MODE_ENTRY Entries[RM_EVENTLOG_MAX_MODES];
  char ModuleName[32];
} RM_EVENTLOG_MODULE_CONFIG;
static_assert(sizeof(RM_EVENTLOG_MODULE_CONFIG) == 112, "RM_EVENTLOG_MODULE_CONFIG");

typedef struct RM_EVENTLOG_CONFIG_DATA {
  uint32_t MaxLogEntries;
  uint32_t LogEntrySize;
  uint32_t NumSupportedModes;
  uint32_t NumSupportedModules;
  uint32_t SupportedModeMask;
  char LoggingType[32];
  RM_EVENTLOG_MODULE_CONFIG Modules[RM_EVENTLOG_MAX_MODULES];
} RM_EVENTLOG_CONFIG_DATA;
static_assert(sizeof(RM_EVENTLOG_CONFIG_DATA) == 7220, "RM_EVENTLOG_CONFIG_DATA");
