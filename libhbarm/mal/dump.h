// Between the dump calls and the extended FAT log: its configuration in the agent's records, and the two dump files.
#pragma once

#include <hbarm/event_log_config.h>
#include <hbarm/mal/extended_fat.h>

#include <cstdio>

namespace hbarm {

// The mask-width selector: whether a controller's PCI function masks have four bits or eight.
inline constexpr uint32_t kNarrowFunctionMasks = 2;
inline constexpr uint32_t kWideFunctionMasks = 3;

RM_STATUS GetQzEventLogConfigDataAll(MAL_TAG controller, RM_EVENTLOG_CONFIG_DATA* config, uint32_t maskWidth);
/// Validates first, which upper-cases the record's modes.
RM_STATUS SetQzEventLogConfigDataModule(MAL_TAG controller, RM_EVENTLOG_MODULE_CONFIG* module, uint32_t maskWidth);
RM_STATUS ValidateConfigDataModule(MAL_TAG controller, RM_EVENTLOG_MODULE_CONFIG* module, uint8_t* valid,
                                   uint32_t maskWidth);
/// For all modules, at the destinations whose flags are set.
RM_STATUS SetQzEventLogTraceLevel(MAL_TAG controller, uint32_t level, uint32_t flag1, uint32_t flag2, uint32_t flag3,
                                  uint32_t flag4);
RM_STATUS SetQzDefaultLoggingConfig(MAL_TAG controller);

RM_STATUS GenerateEfdDump(MAL_TAG controller, uint32_t snapshotMode, const char* path, uint32_t unused);
RM_STATUS GenerateCoreDump(MAL_TAG controller, const char* options, const char* path);
/// The converged section of a text dump, which is empty. Returns the number of nodes written.
uint32_t Dmp_ZariReport(uint32_t selector, std::FILE* stream);

RM_STATUS Dmp_CopyToMal_SnapshotMode(char* text, uint32_t capacity, uint32_t snapshotMode);
RM_STATUS Dmp_MapToMal_TraceLevel(uint32_t* treeLevel, int32_t level);
RM_STATUS Dmp_MapFromMal_TraceLevel(uint32_t* level, int32_t treeLevel);
RM_STATUS Dmp_CopyFromMal_ConfigDataModule(uint32_t maskWidth, RM_EVENTLOG_MODULE_CONFIG* to,
                                           const MAL_FAT_CONFIG_MODULE* from);
RM_STATUS Dmp_CopyToMal_ConfigDataModule(MAL_FAT_CONFIG_MODULE* to, const RM_EVENTLOG_MODULE_CONFIG* from);

}  // namespace hbarm
