#include <hbarm/converged_dumps.h>

#include "runtime/log.h"

using namespace hbarm;

RM_STATUS LRM_Get_QZ_EventLogConfigDataAll(HBA_NAME name, RM_EVENTLOG_CONFIG_DATA* config) {
  return CRM_Get_QZ_EventLogConfigDataAll(name, config);
}

RM_STATUS LRM_Set_QZ_EventLogConfigDataModule(HBA_NAME name, RM_EVENTLOG_MODULE_CONFIG* module) {
  return CRM_Set_QZ_EventLogConfigDataModule(name, module);
}

RM_STATUS LRM_Set_QZ_EventLogTraceLevel(HBA_NAME name, uint32_t level, uint32_t flag1, uint32_t flag2, uint32_t flag3,
                                        uint32_t flag4) {
  return CRM_Set_QZ_EventLogTraceLevel(name, level, flag1, flag2, flag3, flag4);
}

RM_STATUS LRM_Set_QZ_DefaultLoggingConfig(HBA_NAME name) { return CRM_Set_QZ_DefaultLoggingConfig(name); }

RM_STATUS LRM_GenerateEfdDump(HBA_NAME name, uint32_t snapshotMode, uint32_t unused) {
  return CRM_GenerateEfdDump(name, snapshotMode, unused);
}

RM_STATUS LRM_GenerateCoreDump(HBA_NAME name, const char* options) {
  const RM_STATUS status = CRM_GenerateCoreDump(name, options);
  // A dead controller has left the model, and its core is the one most wanted.
  return status == RM_STATUS_ERROR_NOT_VORKAD_PORT ? Dump_RetrieveCoreFromDeadBoard(name, options) : status;
}

RM_STATUS LRM_RetrieveFATDump() {
  traceLine(LogBit::Entry, "LRM_RetrieveFATDump");
  Dump_Dravons();
  return RM_STATUS_OK;
}

RM_STATUS LRM_RetrieveFATDump2(HBA_NAME name) {
  traceLine(LogBit::Entry, "LRM_RetrieveFATDump2");
  return Dump_GenerateFATDump(name);
}
