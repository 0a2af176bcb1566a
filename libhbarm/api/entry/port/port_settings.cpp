#include <hbarm/firmware_log.h>
#include <hbarm/port_link.h>
#include <hbarm/port_statistics.h>
#include <hbarm/trunking.h>

#include "api/entry/frame.h"
#include "api/port/firmware_param_table.h"

using namespace hbarm;

RM_STATUS LRM_SetPortEnabled(HBA_NAME wwpn, uint8_t enable, uint8_t* outcome) {
  traceEntry();
  return CRM_SetPortEnabled(wwpn, enable, outcome);
}

RM_STATUS LRM_ResetPortStatistics(HBA_NAME wwpn) { return CRM_ResetPortStatistics(wwpn); }

RM_STATUS LRM_Clear10GBaseTCounter(HBA_NAME name) { return CRM_Clear10GBaseTCounters(name); }

RM_STATUS LRM_GetFwParams(HBA_NAME wwpn, RM_FW_PARAM* rows, uint32_t* count) { return GetFwParams(wwpn, rows, count); }

RM_STATUS LRM_SetFwParam(HBA_NAME wwpn, RM_FW_PARAM* row) { return SetFwParam(wwpn, row); }

RM_STATUS LRM_SetTrunkMode(HBA_NAME wwpn, uint32_t mode) {
  traceEntry();
  return CRM_SetTrunkMode(wwpn, mode);
}

RM_STATUS LRM_GetTrunkInfo(HBA_NAME wwpn, RM_TRUNK_INFO* info) {
  traceEntry();
  return CRM_GetTrunkInfo(wwpn, info);
}

RM_STATUS LRM_SetFWLog(HBA_NAME wwpn, uint8_t action, uint8_t level) {
  traceEntry();
  return CRM_SetFWLog(wwpn, action, level);
}

RM_STATUS LRM_GetFWLog(HBA_NAME wwpn) {
  traceEntry();
  return CRM_GetFWLog(wwpn);
}

RM_STATUS LRM_GetFWLogConfig(HBA_NAME wwpn, uint8_t* state, uint8_t* level) {
  return CRM_GetFWLogConfig(wwpn, state, level);
}
