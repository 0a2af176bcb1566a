// The steps that the three kinds of dump share. One pass writes one set of files.
#pragma once

#include "diag/dump/dump_type.h"
#include "diag/dump/file_set.h"
#include "diag/dump/sections/identity.h"
#include "runtime/registry/adapter_locks.h"

namespace hbarm {

/// So many stored dumps are collected in one call.
inline constexpr int kMostPasses = 32;

/// The family code of a board that stores its dumps, otherwise 0.
uint32_t storingFamilyOf(uint32_t board);

/// `withExtra`: also ask the adapter itself, which takes the port's lock.
RM_STATUS readIdentity(const HBA_NAME& wwpn, HBA_HANDLE handle, bool withExtra, PortIdentity& identity);

/// The revision and adapter sections.
void writeIdentity(const HBA_NAME& wwpn, uint32_t board, const PortIdentity& identity, DumpSet& set, uint32_t portKind);

void writeZariReport(FILE* text);

/// All ports of an adapter that stores its dumps, otherwise the port's long-task lock. It may come back not held.
HeldLock lockForDump(const HBA_NAME& wwpn, uint32_t board, uint32_t family);

void requestState(uint32_t board, uint32_t state);

/// Requests the DDI_ state unless the board is in it, and tells whether it had to.
bool reachState(uint32_t board, uint32_t state);

/// Offline, warm start and online again.
void cycleStates(uint32_t board);

/// True when the ASIC went into maintenance mode, where it stays. Failures are logged.
bool writeKettorLogs(uint32_t board, FILE* cee);

/// Logs a failure whatever the log mode, and passes the status on.
RM_STATUS loggingFailure(const char* caller, const char* step, RM_STATUS status);

}  // namespace hbarm
