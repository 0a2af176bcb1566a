/* The extended FAT log: a controller's firmware event log, which modules feed through one or more modes (log
 * destinations), and the dumps that the provider writes to files. */
#pragma once

#include <hbarm/mal/values.h>

#define MAL_MAX_FAT_MODES 4u
#define MAL_MAX_FAT_MODULES 64u

typedef struct MAL_FAT_MODE_ENTRY {
  char Mode[8];             /* an empty one ends a writer's list */
  uint32_t PortMask;        /* 4 bits */
  uint32_t PCIFunctionMask; /* 8 bits */
  int32_t TraceLevel;       /* the provider's */
} MAL_FAT_MODE_ENTRY;
static_assert(sizeof(MAL_FAT_MODE_ENTRY) == 20, "MAL_FAT_MODE_ENTRY");

typedef struct MAL_FAT_CONFIG_MODULE {
  char ModuleString[32];
  MAL_FAT_MODE_ENTRY Entries[MAL_MAX_FAT_MODES];
} MAL_FAT_CONFIG_MODULE;
static_assert(sizeof(MAL_FAT_CONFIG_MODULE) == 112, "MAL_FAT_CONFIG_MODULE");

typedef struct MAL_EXT_FAT_DATA {
  uint32_t MaxLogEntries;
  uint32_t LogEntrySize;
  char LoggingType[32];
  uint32_t MaxLoggingFunctions;
  uint32_t MaxLoggingPorts;
  char SupportedModes[32]; /* separated by ',' */
  uint32_t NumSupportedModes;
  uint32_t NumSupportedModules;
  MAL_FAT_CONFIG_MODULE Modules[MAL_MAX_FAT_MODULES];
} MAL_EXT_FAT_DATA;
static_assert(sizeof(MAL_EXT_FAT_DATA) == 7256, "MAL_EXT_FAT_DATA");

/* The whole configuration. Null: data must not be null. */
RM_API RM_STATUS MAL_GetExtFatData(MAL_TAG controller, MAL_EXT_FAT_DATA* data);
/* Applies the first two entries, but for values of all ones. RM_STATUS_ERROR_INVALID_VALUE for a mode that the module
 * does not have. Null: config must not be null. */
RM_API RM_STATUS MAL_SetExtFatModule(MAL_TAG module, const MAL_FAT_CONFIG_MODULE* config);

/* The four selectors choose destinations, in the provider's order. */
RM_API RM_STATUS MAL_EnableLoggingOnAllModules(MAL_TAG controller, uint32_t level, uint32_t selector1,
                                               uint32_t selector2, uint32_t selector3, uint32_t selector4);
RM_API RM_STATUS MAL_DisableLoggingOnAllModules(MAL_TAG controller, uint32_t selector1, uint32_t selector2,
                                                uint32_t selector3, uint32_t selector4);
RM_API RM_STATUS MAL_SetDefaultLoggingConfig(MAL_TAG controller);

/* RM_STATUS_ERROR_NO_SUCH_ENTITY when there is no such log, _CREATE_DUMP_FILE for any other failure of the action.
 * Null: path and snapshotMode must not be null. */
RM_API RM_STATUS MAL_RetrieveArmLog(MAL_TAG controller, const char* path, const char* snapshotMode);
/* `options` may be null. Returns the provider's last-status code. Null: options may be null; path must not be null. */
RM_API RM_STATUS MAL_RetrieveCoreDump(MAL_TAG controller, const char* path, const char* options);
