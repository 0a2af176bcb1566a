#include <hbarm/converged_dumps.h>

#include "runtime/log.h"

RM_STATUS CRM_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config) {
  if (config == nullptr) return RM_STATUS_ERROR_ARG;
  return Dump_Get_QZ_EventLogConfigDataAll(name, config);
}

RM_STATUS CRM_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module) {
  if (module == nullptr) return RM_STATUS_ERROR_ARG;
  return Dump_Set_QZ_EventLogConfigDataModule(name, module);
}

RM_STATUS CRM_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2, uint32_t flag3,
                                        uint32_t flag4) {
  return Dump_Set_QZ_EventLogTraceLevel(name, level, flag1, flag2, flag3, flag4);
}

RM_STATUS CRM_Set_QZ_DefaultLoggingConfig(HBA_NAME name) { return Dump_Set_QZ_DefaultLoggingConfig(name); }

RM_STATUS CRM_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused) {
  return Dump_GenerateEfdDump(name, snapshotMode, unused);
}

RM_STATUS CRM_GenerateCoreDump(HBA_NAME name, const char* options) { return Dump_GenerateCoreDump(name, options); }

uint32_t CRM_DumpZariReport(uint32_t selector, FILE* stream) { return Dump_ZariReport(selector, stream); }

RM_STATUS RM_ZariReport(uint32_t selector, FILE* stream) {
  hbarm::rm_printf("\nTotal nodes: %d\n", CRM_DumpZariReport(selector, stream));
  return RM_STATUS_OK;
}
