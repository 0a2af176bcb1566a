/* The agent's calls for single settings of converged adapters. Where a call passes on to one of converged.h, that one
 * tells the rest. A null record or name gives RM_STATUS_ERROR_ARG. */
#pragma once

#include <hbarm/converged.h>

/* CvnGetCNAEventLog and CvnClearCNAEventLog. Null: log gives 1. */
RM_API RM_STATUS LRM_CNA_GetEventLog(HBA_NAME name, _RM_CNA_EVENT_LOG* log);
RM_API RM_STATUS LRM_CNA_ClearEventLog(HBA_NAME name);

/* Terminates the path in the caller's record. RM_STATUS_ERROR_OPENING_RESOURCE when the file cannot be opened,
 * RM_STATUS_ERROR_INVALID_FILE unless it has 120 to 16,320 bytes. Null: config gives 4. */
RM_API RM_STATUS LRM_SetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* config);

/* CvnCNASetPhyPortSpeed, CvnCNAGetAdapterPersonalityInfo and CvnCNAChangeAdapterPersonality.
 * Null: info and personality give 4; speed may be null. Short: 7, needed count written back. */
RM_API RM_STATUS LRM_SetPhyPortSpeedSettings(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode,
                                             uint32_t cableLength);
RM_API RM_STATUS LRM_GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info);
RM_API RM_STATUS LRM_ChangeAdapterPersonality(HBA_NAME name, const char* personality);

#define RM_ERASE_ADAPTER 101u
#define RM_ERASE_PORT 102u
#define RM_ERASE_FUNCTION 103u
/* Success is RM_STATUS_ERROR_REBOOT_REQUIRED, except for an iSCSI function. */
RM_API RM_STATUS LRM_EraseAdapterConfig(HBA_NAME name, uint32_t kind, uint32_t unused);

#define RM_TRACE_FACILITY_ZARI 106u
#define RM_TRACE_LEVELS 7u
/* How much the zari provider logs. Only the facility's low byte counts. */
RM_API RM_STATUS LRM_SetDebugTraces(uint32_t facility, uint32_t level);

/* A request to the firmware's command line; see MAL_Run_FwCli. Null: first and second give 4. */
RM_API RM_STATUS LRM_RunFwCli(HBA_NAME name, const char* first, const char* second);
RM_API RM_STATUS CRM_RunFwCli(HBA_NAME name, const char* first, const char* second);
