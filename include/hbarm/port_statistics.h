/* The counters of a port beyond those of the HBA API. */
#pragma once

#include <hbarm/types.h>

/* A counter that could not be read is 0. */
typedef struct RM_ADDL_HBA_STATISTICS {
  uint32_t originatedExchanges;
  uint32_t respondedExchanges;
  uint32_t txSequences;
  uint32_t rxSequences;
  uint32_t reserved0[4];
  uint32_t linkEvents;
  uint16_t activeXris;
  uint16_t rpisInUse;
  uint32_t rxPortBusy;
  uint32_t rxFabricBusy;
  uint32_t primitiveTimeouts;
  uint32_t elasticOverruns;
  uint32_t arbitrationTimeouts;
  uint32_t fecCorrected;
  uint32_t fecUncorrectable;
  uint32_t reserved1;
} RM_ADDL_HBA_STATISTICS;
static_assert(sizeof(RM_ADDL_HBA_STATISTICS) == 72 && offsetof(RM_ADDL_HBA_STATISTICS, linkEvents) == 32 &&
                  offsetof(RM_ADDL_HBA_STATISTICS, fecCorrected) == 60,
              "RM_ADDL_HBA_STATISTICS");

/* The counters of a port in target mode. */
typedef struct RM_COMSTAR_PORT_STATS {
  uint64_t firstWord;
  uint64_t counters1[16];
  uint64_t counters2[16];
  uint64_t counters3[7];
  uint32_t words[16];
} RM_COMSTAR_PORT_STATS;
static_assert(sizeof(RM_COMSTAR_PORT_STATS) == 384, "RM_COMSTAR_PORT_STATS");

/* This platform's driver has no target mode: always RM_STATUS_ERROR_TARGET_MODE. Null: statistics must not be null. */
RM_API RM_STATUS CRM_GetComstarPortStatistics(uint32_t board, RM_COMSTAR_PORT_STATS* statistics);
/* The same by name, after RM_STATUS_ERROR_ARG for a null record and _INVALID_HANDLE for what is no Fibre Channel port.
 * Null: statistics gives 4. */
RM_API RM_STATUS LRM_GetComstarPortStatistics(HBA_NAME wwpn, RM_COMSTAR_PORT_STATS* statistics);

/* Copies a record and returns the destination: as it is, or with each field in big-endian order.
 * Null: destination and source must not be null. */
RM_API RM_COMSTAR_PORT_STATS* CRM_XfrHlkComstarPortStatistics(RM_COMSTAR_PORT_STATS* destination,
                                                              const RM_COMSTAR_PORT_STATS* source);
RM_API RM_COMSTAR_PORT_STATS* CRM_XfrRMComstarPortStatistics(RM_COMSTAR_PORT_STATS* destination,
                                                             const RM_COMSTAR_PORT_STATS* source);

/* Clears the counters that the adapter keeps for a port. */
RM_API RM_STATUS LRM_ResetPortStatistics(HBA_NAME wwpn);
RM_API RM_STATUS CRM_ResetPortStatistics(HBA_NAME wwpn);

/* Clears the PHY counters of a converged copper port. */
RM_API RM_STATUS LRM_Clear10GBaseTCounter(HBA_NAME name);
RM_API RM_STATUS CRM_Clear10GBaseTCounters(HBA_NAME name);
