// The dump that a user asks for. The board is online again afterwards.

#include <hbarm/kettor_commands.h>
#include <hlk/discovery.h>
#include <hlk/driver_info.h>
#include <hlk/version.h>

#include <array>

#include "base/text.h"
#include "config/parameters/driver_type.h"
#include "diag/dump/names.h"
#include "diag/dump/pass.h"
#include "runtime/identity/device_ids.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

constexpr char kCaller[] = "Dump_UserInitiatedEpt";

struct DumpedPort {
  /// A Dravon function other than FCoE is unknown to the HBA API and to the Fibre Channel driver.
  bool hasFcDriver() const { return !dravon || kind == RM_DUMP_PORT_FCOE; }

  HBA_NAME wwpn;
  uint32_t board;
  uint32_t kind = RM_DUMP_PORT_FC;
  uint32_t family = 0;
  bool dravon = false;
};

uint32_t dravonKindOf(const HBA_NAME& function) {
  const auto fcoe = featureAnswer(function, Feature::FcoeFunction);
  if (!fcoe) return RM_DUMP_PORT_FC;
  if (*fcoe == kFeaturePresent) return RM_DUMP_PORT_FCOE;
  return featureAnswer(function, Feature::Nic) ? RM_DUMP_PORT_NIC : RM_DUMP_PORT_ISCSI;
}

/// None for a function of a Brevik converged adapter without an FCoE function, through which alone it is dumped.
std::optional<DumpedPort> classify(HBA_NAME wwpn) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  if (hasFeature(wwpn, Feature::BrevikCna)) {
    if (board >= MAXHOSTADAPTERS && CvnGetFcoeWwpn(wwpn, &wwpn) != RM_STATUS_OK) return std::nullopt;
    return DumpedPort{wwpn, CvnGetBoardNumber(wwpn), RM_DUMP_PORT_BREVIK_FCOE, device::kBrevikFcoe};
  }
  if (hasFeature(wwpn, Feature::Dravon))
    return DumpedPort{.wwpn = wwpn, .board = board, .kind = dravonKindOf(wwpn), .dravon = true};
  DumpedPort port{.wwpn = wwpn, .board = board, .family = AdapterFamily(board)};
  traceText(LogBit::Dumps, "\nDump_UserInitiatedEpt: Adapter Family = 0x%08X\n", port.family);
  if (hasFeature(wwpn, Feature::BrevikFc)) {
    port.kind = RM_DUMP_PORT_BREVIK_FC;
  } else if (hasFeature(wwpn, Feature::Fennix)) {
    port.kind = RM_DUMP_PORT_FENNIX;
  }
  return port;
}

using Version = std::array<int, 4>;

Version driverInterfaceVersion() {
  char text[HLK_LIB_VERSION_SIZE] = {};
  HLK_GetLibVer(text);
  std::string_view rest = textOf(text);
  Version version{};
  for (int& number : version) number = leadingNumber<int>(nextToken(rest, "vV.,")).value_or(0);
  return version;
}

/// Each platform's driver interface learnt to dump in a version of its own.
bool driverInterfaceCanDump(uint32_t board, uint32_t driverType) {
  constexpr std::array<uint32_t, 5> kMiniportDrivers{1, 2, 11, 12, 14};
  if (std::count(kMiniportDrivers.begin(), kMiniportDrivers.end(), driverType) != 0)
    return driverInterfaceVersion() >= Version{1, 0, 0, 6};
  if (isTmfcDriver(driverType)) return driverInterfaceVersion() >= Version{1, 0, 1, 0};
  if (driverType == kDriverSolarisV1) return driverInterfaceVersion() >= Version{6, 10, 0, 0};
  HLK_DRV_INFO driver{.version = HLK_DRV_INFO_OLDEST_VERSION};
  return isSolarisDriver(driverType) && HLK_GetDrvInfo(board, &driver) != HLK_ERROR && driver.interfaceVersion[0] > 1;
}

RM_STATUS gatherIdentity(const DumpedPort& port, PortIdentity& identity) {
  HbaHandle hba(CvnHbaNameToHbaApiBrdNum(port.wwpn));
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  if (const RM_STATUS status = readIdentity(port.wwpn, hba.get(), port.kind == RM_DUMP_PORT_FC, identity))
    return status;
  hba.close();
  if (port.board == RM_NO_BOARD) return RM_STATUS_ERROR_INVALID_HANDLE;
  uint32_t driverType = 0;
  if (const RM_STATUS status = GetDriverType(port.wwpn, hba.get(), &driverType)) return status;
  return driverInterfaceCanDump(port.board, driverType) ? RM_STATUS_OK : RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS openSet(const DumpedPort& port, FILE* callersText, DumpSet& set) {
  const std::string id = storesDumps(port.family) ? vpdDumpId(port.wwpn) : portDumpId(port.wwpn);
  traceText(LogBit::Dumps, "\nDump_UserInitiatedEpt: Dump id = %s\n", id.c_str());
  if (const RM_STATUS status = Dump_PurgeDumpFiles(id.c_str(), port.family)) return status;
  if (callersText == nullptr) return set.create(id, /*textOnly=*/port.dravon);
  set.borrow(callersText);
  return RM_STATUS_OK;
}

bool keepsEventLog(uint32_t family) {
  return family == device::kUlmar || family == device::kUlmarVariant || family == device::kNordel;
}

/// Several of these sections take the port's lock themselves.
void writeUnlockedSections(const DumpedPort& port, const PortIdentity& identity, DumpSet& set) {
  writeIdentity(port.wwpn, port.board, identity, set, port.kind);
  if (port.hasFcDriver()) Dump_DriverParams(port.wwpn, set.text, set.dmp);
  if (port.hasFcDriver() && port.kind == RM_DUMP_PORT_FC) Dump_ConfigRegions(port.board, set.text, set.dmp);
  if (port.dravon || port.kind == RM_DUMP_PORT_BREVIK_FCOE) writeZariReport(set.text);
  if (keepsEventLog(port.family)) Dump_UlmarNVLog(port.board, set.text, set.dmp);
}

RM_STATUS collectStoredDump(uint32_t board, FILE* bin, bool force) {
  uint8_t available = 0;
  if (Dump_IsFFSDumpAvailable(board, &available) == RM_STATUS_OK && available == 0 && force) {
    if (const RM_STATUS status = loggingFailure(kCaller, "Dump_ForceFFSDump", Dump_ForceFFSDump(board))) return status;
  }
  if (const RM_STATUS status = Dump_IsFFSDumpAvailable(board, &available); available == 0) {
    LogMessage2(LogFp, "%s: Dump_IsFFSDumpAvailable error: status=0x%x, bDumpAvailable=%d", kCaller, status, available);
    return status == RM_STATUS_OK && force ? RM_STATUS_ERROR_DUMP_FAILED : status;
  }
  if (const RM_STATUS status = loggingFailure(kCaller, "Dump_GetFFSDump", Dump_GetFFSDump(board, bin, 1)))
    return status;
  return loggingFailure(kCaller, "Dump_DeleteFFSDump", Dump_DeleteFFSDump(board));
}

void dumpOlderBoard(const DumpedPort& port, DumpSet& set) {
  reachState(port.board, DDI_OFFDI);
  Dump_SliInterfaceDump(port.board, set.text, set.dmp);
  reachState(port.board, DDI_INITFFDI);
  cvn_usleep(kMillisecond);
  Dump_HbaDump(port.board, set.text, set.dmp);
  requestState(port.board, DDI_ONDI);
  if (isSabrelFamily(port.family) && writeKettorLogs(port.board, set.cee)) {
    loggingFailure("Dump", "CRM_KettorCmd_SetMode(DISABLE)", CRM_KettorCmd_SetMode(port.board, RM_KETTOR_MODE_NORMAL));
  }
}

RM_STATUS writeLockedSections(const DumpedPort& port, DumpSet& set, bool force) {
  const HeldLock lock = lockForDump(port.wwpn, port.board, port.family);
  if (!lock) {
    if (storesDumps(port.family)) cycleStates(port.board);
    return RM_STATUS_ERROR_BUSY;
  }
  if (storesDumps(port.family)) return collectStoredDump(port.board, set.bin, force);
  dumpOlderBoard(port, set);
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS Dump_UserInitiatedEpt(uint64_t unused, HBA_NAME wwpn, FILE* text) {
  const uint32_t board = CvnGetBoardNumber(wwpn);
  if (storingFamilyOf(board) == 0) return Dump_UserInitiatedEptV2(unused, wwpn, text, 0);
  for (int pass = 0; pass < kMostPasses; ++pass) {
    uint8_t stored = 0;
    Dump_IsFFSDumpAvailable(board, &stored);
    const RM_STATUS status = Dump_UserInitiatedEptV2(unused, wwpn, text, stored == 0);
    // A pass that failed would meet the same dump again, and each try purges one of the good older sets.
    if (stored == 0 || status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

RM_STATUS Dump_UserInitiatedEptV2(uint64_t /*unused*/, HBA_NAME wwpn, FILE* text, uint32_t force) try {
  const DumpTypeScope type(DumpType::User);
  traceDumpEntry();
  const auto port = classify(wwpn);
  if (!port) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  PortIdentity identity;
  if (port->hasFcDriver()) {
    if (const RM_STATUS status = gatherIdentity(*port, identity)) return status;
  }
  DumpSet set(port->family);
  if (const RM_STATUS status = openSet(*port, text, set)) return status;
  writeUnlockedSections(*port, identity, set);
  if (!port->dravon) {
    if (const RM_STATUS status = writeLockedSections(*port, set, force != 0)) return status;
  }
  traceLine(LogBit::Dumps, "Dump Complete.");
  return set.finish();
} catch (const std::exception&) {
  return RM_STATUS_ERROR_MALLOC;
}
