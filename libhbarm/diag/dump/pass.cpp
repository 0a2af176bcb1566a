/*
 * Holds the steps that driver and temperature dumps are put together from: finding the family,
 * reading and writing the identity, locking, and moving the board between diagnostic states.
 * Callers take the lock before they change the state of a board. Many failures here are logged or
 * traced and then passed over, so a dump goes on with what it can still get.
 */
#include "diag/dump/pass.h"

#include <hbarm/converged_dumps.h>
#include <hbarm/kettor_commands.h>
#include <hlk/diagnostics.h>
#include <hlk/discovery.h>

#include "adapter/identification.h"
#include "runtime/identity/device_ids.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

constexpr int kLockAttempts = 200;

}  // namespace

uint32_t storingFamilyOf(uint32_t board) {
  if (isBrevikFC(board)) return device::kBrevikFc;
  if (isBrevikFCoEUsingBoardNum(board)) return device::kBrevikFcoe;
  return isFennix(board) ? device::kFennix : 0;
}

RM_STATUS readIdentity(const HBA_NAME& wwpn, HBA_HANDLE handle, bool withExtra, PortIdentity& identity) {
  if (const HBA_STATUS status = readAdapterAttributes(handle, identity.adapter)) return status;
  const HBA_STATUS status = readPortAttributes(handle, identity.port);
  // Stale port data is accepted, since somewhat old attributes are still worth having in a dump.
  // The adapter's attributes above get no such exception.
  if (status != HBA_STATUS_OK && status != HBA_STATUS_ERROR_STALE_DATA) return status;
  return withExtra ? getAddlHbaAttributes(wwpn, handle, identity.extra) : RM_STATUS_OK;
}

void writeIdentity(const HBA_NAME& wwpn, uint32_t board, const PortIdentity& identity, DumpSet& set,
                   uint32_t portKind) {
  Dump_RevisionInfo(wwpn, &identity.adapter, set.text, set.dmp, portKind);
  Dump_HbaInfo(wwpn, board, identity, set.text, set.dmp, portKind);
}

void writeZariReport(FILE* text) {
  std::fputs("---------------\nZARI Report:\n", text);
  const uint32_t nodes = Dump_ZariReport(0, text);
  std::fprintf(text, "\nTotal Reported Nodes: %d\n\n", nodes);
}

// Storing families are guarded by the adapter's lock, others by the board's long task lock. After
// kLockAttempts failed tries an empty lock is returned, which the caller must test for.
HeldLock lockForDump(const HBA_NAME& wwpn, uint32_t board, uint32_t family) {
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    trace(LogBit::Dumps | LogBit::Locks, "Dump: acquiring the adapter's lock: retry=%x", attempt);
    HeldLock lock = storesDumps(family) ? HeldLock(AdapterLock(wwpn)) : HeldLock(LongTaskLock(board));
    if (lock) return lock;
  }
  return {};
}

void requestState(uint32_t board, uint32_t state) {
  // The result is traced and not returned, so callers do not learn whether the change worked.
  const uint32_t reached = HLK_SetDumpEnv(board, state);
  trace(LogBit::Dumps, "Dump: HLK_SetDumpEnv(%d): status=%x", state, reached);
}

// True means that a change was requested, not that it succeeded. A board already in the state
// gives false and gets no request.
bool reachState(uint32_t board, uint32_t state) {
  if (HLK_SetDumpEnv(board, DDI_SHOW) == state) return false;
  requestState(board, state);
  return true;
}

void cycleStates(uint32_t board) {
  for (const uint32_t state : {DDI_OFFDI, DDI_INITFFDI, DDI_ONDI}) reachState(board, state);
}

// False means that maintenance mode could not be set and no logs were tried. Failing to read the
// logs is logged and still gives true. The mode stays set on return.
bool writeKettorLogs(uint32_t board, FILE* cee) {
  const RM_STATUS status = CRM_KettorCmd_SetMode(board, RM_KETTOR_MODE_MAINTENANCE);
  if (loggingFailure("Dump", "CRM_KettorCmd_SetMode(ENABLE)", status) != RM_STATUS_OK) return false;
  loggingFailure("Dump", "Dump_SabrelLogs_v2", Dump_SabrelLogs_v2(board, cee));
  return true;
}

// Hands the status back unchanged, so a call can be wrapped in it inside a return or a condition.
RM_STATUS loggingFailure(const char* caller, const char* step, RM_STATUS status) {
  if (status != RM_STATUS_OK) LogMessage2(LogFp, "%s: %s error: status=0x%x", caller, step, status);
  return status;
}

}  // namespace hbarm
