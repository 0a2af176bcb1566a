// The dumps that follow an event of the driver: an adapter that has failed, or its temperature.

#include <hbarm/dump_writers.h>
#include <hbarm/kettor_commands.h>
#include <hlk/discovery.h>
#include <hlk/raw_access.h>

#include "adapter/identification.h"
#include "base/text.h"
#include "diag/dump/names.h"
#include "diag/dump/pass.h"
#include "runtime/identity/device_ids.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"

namespace hbarm {
namespace {

// Named in the log lines of a DriverPass, also when the pass was started through
// Dump_DriverDumpEptV2.
constexpr char kCaller[] = "Dump_DriverDumpEpt";

RM_STATUS nameOfBoard(uint32_t board, HBA_NAME& wwpn, const char* caller) {
  const RM_STATUS status = CvnGetWwpn(board, &wwpn);
  if (status != RM_STATUS_OK) LogMessage2(LogFp, "ERROR: %s: CvnGetWwpn() failed", caller);
  return status;
}

// Opens the adapter for this one reading. An adapter that cannot be opened is reported as
// RM_STATUS_ERROR_ILLEGAL_WWN, and identity is then left untouched.
RM_STATUS identify(const HBA_NAME& wwpn, bool withExtra, PortIdentity& identity) {
  const HbaHandle hba(wwpn);
  return hba ? readIdentity(wwpn, hba.get(), withExtra, identity) : RM_STATUS_ERROR_ILLEGAL_WWN;
}

// Picks the family that steers the whole pass: which files are opened, which lock is taken and
// which states the board goes through. Zero stands for a board of no special family, which is
// dumped the older way and brought online like a Sabrel.
uint32_t familyOf(uint32_t board) {
  if (IsUlmarEnterprise(board)) return device::kUlmar;
  if (const uint32_t family = storingFamilyOf(board)) return family;
  return IsSabrel(board) ? device::kSabrel : 0;
}

/// The adapter's state is saved first, before the commands that identify it disturb that.
class DriverPass {
 public:
  explicit DriverPass(uint32_t board) : board_(board), family_(familyOf(board)), set_(family_) {}

  // Runs one dump from start to end: name the port, purge older files, save the adapter's state,
  // describe the adapter, close the files, and put the board back for the driver. An early return
  // leaves the files to the destructor of set_, which ends and closes them.
  RM_STATUS run() {
    rm_printf("\n*** EPT: Dump_DriverDumpEpt");
    if (const RM_STATUS status = nameOfBoard(board_, wwpn_, kCaller)) return status;
    // Boards that store dumps are filed under their serial number, the others under the port name.
    // The purge uses the same id, and its result is ignored so that a failed purge does not cost
    // the new dump.
    const std::string id = storesDumps(family_) ? vpdDumpId(wwpn_) : portDumpId(wwpn_);
    Dump_PurgeDumpFiles(id.c_str(), family_);
    const RM_STATUS saved = storesDumps(family_) ? saveStoredDump(id) : saveOlderBoard(id);
    // A null text with a good status means that saveStoredDump found nothing stored. There is no
    // file to describe the adapter in, so the pass ends as a success.
    if (saved != RM_STATUS_OK || set_.text == nullptr) return saved;
    if (const RM_STATUS status = describeAdapter()) return status;

    // The status of closing is kept and returned last, so the board is handed back to the driver
    // even when a file could not be written out.
    const RM_STATUS status = set_.finish();
    if (comesBackOnline()) leaveToDriver();
    traceLine(LogBit::Dumps, "Dump Complete.");
    rm_printf("*** Dump: Normal Exit");
    return status;
  }

  /// Otherwise another pass would meet the same dump.
  bool deletedStoredDump() const { return deleted_; }

 private:
  /// Whether the board is brought online to be identified. An Ulmar board stays as it was dumped.
  bool comesBackOnline() const { return !storesDumps(family_) && family_ != device::kUlmar; }

  // Takes the dump from the live board in a fixed order: interface registers in the first state,
  // the rest of the adapter after DDI_INITFFDI, then back online. An Ulmar board skips the first
  // and last change of state.
  RM_STATUS saveOlderBoard(const std::string& id) {
    if (const RM_STATUS status = set_.create(id)) return status;
    const HeldLock lock = lockForDump(wwpn_, board_, family_);
    if (!lock) {
      // The lock was not obtained, so no dump is taken. The board is still led through DDI_OFFDI
      // and DDI_INITFFDI to DDI_ONDI before the caller is told that it is busy.
      if (comesBackOnline()) cycleStates(board_);
      return RM_STATUS_ERROR_BUSY;
    }
    if (comesBackOnline()) reachState(board_, DDI_OFFDI);
    cvn_usleep(kMillisecond);
    Dump_SliInterfaceDump(board_, set_.text, set_.dmp);
    reachState(board_, DDI_INITFFDI);
    cvn_usleep(kMillisecond);
    Dump_HbaDump(board_, set_.text, set_.dmp);
    // Uses requestState, not reachState, so the request is sent without first asking for the
    // current state.
    if (comesBackOnline()) requestState(board_, DDI_ONDI);
    // The reset comes before the logs are read. writeKettorLogs leaves the board in maintenance
    // mode, and describeAdapter later resets it to the operational image.
    if (family_ == device::kSabrel) {
      HLK_ResetAdapter(board_, HLK_RESET_ADAPTER);
      writeKettorLogs(board_, set_.cee);
    }
    return RM_STATUS_OK;
  }

  /// Opens no files when there is no stored dump.
  RM_STATUS saveStoredDump(const std::string& id) {
    const HeldLock lock = lockForDump(wwpn_, board_, family_);
    if (!lock) return RM_STATUS_ERROR_BUSY;
    uint8_t available = 0;
    if (const RM_STATUS status = Dump_IsFFSDumpAvailable(board_, &available))
      return loggingFailure(kCaller, "Dump_IsFFSDumpAvailable", status);
    if (available == 0) {
      LogMessage2(LogFp, "Dump_DriverDumpEpt: No FFS dump image available");
      return RM_STATUS_OK;
    }
    if (const RM_STATUS status = set_.create(id)) return loggingFailure(kCaller, "Dump_CreateDumpFiles", status);
    // A failed copy returns before the delete below, so the image stays in flash and can be
    // collected later.
    if (const RM_STATUS status = Dump_GetFFSDump(board_, set_.bin, 0))
      return loggingFailure(kCaller, "Dump_GetFFSDump", status);
    // A failed delete is logged but does not fail the pass, as the dump is already in its file.
    // deleted_ then stays false, which stops Dump_DriverDumpEpt from collecting the same image
    // again.
    deleted_ = loggingFailure(kCaller, "Dump_DeleteFFSDump", Dump_DeleteFFSDump(board_)) == RM_STATUS_OK;
    return RM_STATUS_OK;
  }

  uint32_t portKind() const {
    switch (family_) {
      case device::kBrevikFc: return RM_DUMP_PORT_BREVIK_FC;
      case device::kBrevikFcoe: return RM_DUMP_PORT_BREVIK_FCOE;
      case device::kFennix: return RM_DUMP_PORT_FENNIX;
      default: return RM_DUMP_PORT_FC;
    }
  }

  // Writes who the adapter is and how the driver is configured. Without an identity nothing more
  // is written and its error is returned; a failed reset of a Sabrel board is just logged.
  RM_STATUS describeAdapter() {
    PortIdentity identity;
    if (const RM_STATUS status = identify(wwpn_, /*withExtra=*/family_ != device::kUlmar, identity)) return status;
    writeIdentity(wwpn_, board_, identity, set_, portKind());
    Dump_DriverParams(wwpn_, set_.text, set_.dmp);
    if (comesBackOnline()) Dump_ConfigRegions(board_, set_.text, set_.dmp);
    if (family_ == device::kBrevikFcoe) writeZariReport(set_.text);
    if (family_ == device::kSabrel)
      loggingFailure("Dump", "CRM_KettorCmd_Reset", CRM_KettorCmd_Reset(board_, RM_KETTOR_IMAGE_OPERATIONAL));
    return RM_STATUS_OK;
  }

  void leaveToDriver() const {
    // The pause is needed after an actual request. When the board is already in DDI_OFFDI,
    // reachState returns false and there is nothing to wait for.
    if (reachState(board_, DDI_OFFDI)) cvn_usleep(kMillisecond);
    reachState(board_, DDI_INITFFDI);
  }

  // Must stay the first member. Members are destroyed in reverse order, so set_ still finds the
  // driver's dump type when it ends and closes its files. Likewise family_ must precede set_,
  // which is built from it.
  DumpTypeScope type_{DumpType::Driver};
  uint32_t board_;
  uint32_t family_;
  HBA_NAME wwpn_{};
  DumpSet set_;
  bool deleted_ = false;
};

// The traces are the one use of out and outSize: no dump data goes back through them.
void traceDriverDump(uint32_t board, void* out, uint32_t outSize) {
  trace(LogBit::Dumps, "EPT: Dump_DriverDumpEpt: boardNum=%x, out=%p, outSize=%x", board, out, outSize);
}

void writeTemperatureEvent(FILE* text, uint32_t eventType, uint32_t temperature) {
  static constexpr const char* kEventNames[] = {"Critical", "Threshold", "Normal"};
  // The subtraction is unsigned, so a type below RM_TEMPERATURE_EVENT_CRITICAL wraps to a huge
  // index and is reported as unknown. One above it gives index 1, "Threshold".
  const uint32_t index = eventType - RM_TEMPERATURE_EVENT_CRITICAL;
  const std::string event = index < std::size(kEventNames)
                                ? formatText(" Event Type  = %d (%s)\n", eventType, kEventNames[index])
                                : formatText(" Unknown Event Type  = %d\n", eventType);
  const std::string warning =
      "WARNING: HBA Temperature Event:\n" + event + formatText(" Temperature = %d\n\n", temperature);
  Dump_WriteStringToTxtFileNoLegend(text, warning.c_str());
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

// Collects stored dumps one after another, each with its own DriverPass and so its own files. The
// loop ends when nothing is stored, a pass fails, an image could not be deleted, or kMostPasses is
// reached. Boards that store no dumps get a single pass.
RM_STATUS Dump_DriverDumpEpt(uint32_t board, void* out, uint32_t outSize) try {
  if (storingFamilyOf(board) == 0) return Dump_DriverDumpEptV2(board, out, outSize);
  traceDriverDump(board, out, outSize);
  for (int passes = 0; passes < kMostPasses; ++passes) {
    uint8_t stored = 0;
    const RM_STATUS asked = Dump_IsFFSDumpAvailable(board, &stored);
    // On the first turn the status of the query is the answer, so a failed query is reported.
    // Later at least one dump has been saved, and finding no more is a success: with one stored
    // dump, turn 0 saves it and turn 1 returns here.
    if (stored == 0) return passes == 0 ? asked : RM_STATUS_OK;
    DriverPass pass(board);
    const RM_STATUS status = pass.run();
    if (status != RM_STATUS_OK || !pass.deletedStoredDump()) return status;
  }
  return RM_STATUS_OK;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

// Makes exactly one pass, so on a board that stores dumps it collects at most one image.
RM_STATUS Dump_DriverDumpEptV2(uint32_t board, void* out, uint32_t outSize) try {
  traceDriverDump(board, out, outSize);
  return DriverPass(board).run();
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}

RM_STATUS Dump_TemperatureDumpEpt(uint32_t board, uint32_t eventType, uint32_t temperature) try {
  // Declared ahead of the DumpSet below, so the type is still in force when that set's destructor
  // runs.
  const DumpTypeScope type(DumpType::Temperature);
  trace(LogBit::Dumps, "EPT: Dump_TemperatureDumpEpt: boardNum=%x, tempType=%x, temp=%x", board, eventType,
        temperature);
  HBA_NAME wwpn{};
  if (const RM_STATUS status = nameOfBoard(board, wwpn, __func__)) return status;
  const std::string id = portDumpId(wwpn);
  if (const RM_STATUS status = Dump_PurgeDumpFiles(id.c_str(), 0)) return status;
  DumpSet set(0);
  if (const RM_STATUS status = set.create(id, /*textOnly=*/true)) return status;

  PortIdentity identity;
  if (const RM_STATUS status = identify(wwpn, /*withExtra=*/true, identity)) {
    // The file then holds this line in place of the event, and the set's destructor adds the end
    // line and closes it.
    Dump_WriteStringToTxtFileNoLegend(set.text, "Fatal Temperature Event; cannot obtain adapter information.\n");
    return status;
  }
  writeTemperatureEvent(set.text, eventType, temperature);
  writeIdentity(wwpn, board, identity, set, RM_DUMP_PORT_FC);
  traceLine(LogBit::Dumps, "Dump Complete.");
  return set.finish();
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}
