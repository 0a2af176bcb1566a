/* The dumps and the event log of a converged controller, which is named by one of its functions. Each LRM_ and CRM_
 * call hands its arguments to the Dump_ call of the same name. RM_STATUS_ERROR_NOT_SUPPORTED where the controller has
 * no such dump or log. */
#pragma once

#include <hbarm/event_log_config.h>
#include <stdio.h>

/* The logging of every firmware module. RM_STATUS_ERROR_ARG for a null record, as for the next.
 * Null: config gives 4. */
RM_API RM_STATUS LRM_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config);
RM_API RM_STATUS CRM_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config);
RM_API RM_STATUS Dump_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config);

/* The logging of one module. Null: module gives 4. */
RM_API RM_STATUS LRM_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module);
RM_API RM_STATUS CRM_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module);
RM_API RM_STATUS Dump_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module);

/* One level for all modules, at the destinations whose flags are set. */
RM_API RM_STATUS LRM_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2,
                                               uint32_t flag3, uint32_t flag4);
RM_API RM_STATUS CRM_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2,
                                               uint32_t flag3, uint32_t flag4);
RM_API RM_STATUS Dump_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2,
                                                uint32_t flag3, uint32_t flag4);

RM_API RM_STATUS LRM_Set_QZ_DefaultLoggingConfig(HBA_NAME name);
RM_API RM_STATUS CRM_Set_QZ_DefaultLoggingConfig(HBA_NAME name);
RM_API RM_STATUS Dump_Set_QZ_DefaultLoggingConfig(HBA_NAME name);

/* Writes the extended FAT log into the dump directory, from flash (0), RAM (1) or DDR memory (2). */
RM_API RM_STATUS LRM_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused);
RM_API RM_STATUS CRM_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused);
RM_API RM_STATUS Dump_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused);

/* Writes the controller's core into the dump directory; `options` may be null. For a name that no port has, the LRM_
 * call goes on to look among the dead controllers. Null: options may be null. */
RM_API RM_STATUS LRM_GenerateCoreDump(HBA_NAME name, const char* options);
RM_API RM_STATUS CRM_GenerateCoreDump(HBA_NAME name, const char* options);
RM_API RM_STATUS Dump_GenerateCoreDump(HBA_NAME name, const char* options);
/* RM_STATUS_ERROR_INVALID_WWN when no dead controller has a NIC function with this address.
 * Null: options may be null. */
RM_API RM_STATUS Dump_RetrieveCoreFromDeadBoard(HBA_NAME name, const char* options);

/* Writes the property tree's report into the stream, and returns the number of its nodes. Null: stream may be null. */
RM_API uint32_t CRM_DumpZariReport(uint32_t selector, FILE* stream);
RM_API uint32_t Dump_ZariReport(uint32_t selector, FILE* stream);
/* The same, with that number printed on standard output. Always succeeds. Null: stream may be null. */
RM_API RM_STATUS RM_ZariReport(uint32_t selector, FILE* stream);

/* Moves the controller's FAT log into the dump directory. */
RM_API RM_STATUS LRM_RetrieveFATDump2(HBA_NAME name);
RM_API RM_STATUS Dump_GenerateFATDump(HBA_NAME name);
/* Both logs of every controller of the host that has a FAT log. Failures are only traced. */
RM_API RM_STATUS LRM_RetrieveFATDump(void);
RM_API void Dump_Dravons(void);

/* The core of the controller at this node of the property tree. Null: options may be null. */
RM_API RM_STATUS Dump_RetrieveCoreDump(uint32_t controllerTag, const char* options);

/* Looks at every controller once a minute, and dumps the core of one that is dead twice in a row. It takes over SIGUSR2
 * and returns once that has arrived, as it does for a core dump whose options begin with "dead". */
RM_API void Dump_QZAutoDump(void);

/* Deletes the ".part" files that interrupted core dumps have left, unless they are read-only. Both always succeed. */
RM_API RM_STATUS Dump_CleanupDumpDir(void);
RM_API RM_STATUS Dump_CleanupDumpDirUnix(void);

#define RM_CNA_DUMP_PATH_SIZE 256u
/* "directory/host_id_yymmdd-hhmmss" into a buffer of that size. RM_STATUS_ERROR_CREATE_DUMP_FILE when the dump
 * directory cannot be made, RM_STATUS_ERROR_PATH_LENGTH when no extension would fit behind the name.
 * Null: id and path must not be null. */
RM_API RM_STATUS Dump_GenerateCnaFilenameBase(const char* id, char* path);
