// The manager's life, and setting up a board's record.
#include "config/wwn/manager.h"

#include <hlk/driver_info.h>

#include <new>
#include <sstream>

#include "adapter/port_names.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "runtime/registry/board_map.h"
#include "runtime/settings/paths.h"

namespace hbarm {
namespace {

constexpr uint32_t kUnmanagedFamily = 0xF700;

// Bits of the driver's feature list.
constexpr uint64_t RESET_SUPPORTED = 0x20;
constexpr uint64_t VOLATILE_SUPPORTED = 0x40;

}  // namespace

CCvnWWNMgmt gMainWWNMgmt;

CCvnWWNMgmt::CCvnWWNMgmt()
    : m_dataFilePath(std::string(kInstallDir) + "/RMRepository/wwnmgmt.dat"),
      m_logFilePath(std::string(kInstallDir) + "/wwnmgmt.log"),
      m_pLogFile(openWwnLog(m_logFilePath)) {}

CCvnWWNMgmt::CCvnWWNMgmt(const CCvnWWNMgmt& /*other*/) {}

CCvnWWNMgmt& CCvnWWNMgmt::operator=(const CCvnWWNMgmt& other) {
  if (this == &other) return *this;
  stopWorkers();
  m_pLogFile.reset();
  CvnWwnArray.reset();
  unsavedBoards_.clear();
  waitsForPort_.clear();
  fileBusyFor_.clear();
  m_discoveredPorts.clear();
  m_numBoards = 0;
  m_pendingChangeCount = 0;
  m_bInitialzied = m_bStarted = false;
  return *this;
}

CCvnWWNMgmt::~CCvnWWNMgmt() {
  m_bTerminate = true;
  stopWorkers();
}

void CCvnWWNMgmt::stopWorkers() {
  {
    // Never in the middle of a board's set-up, which would leave a record that looks complete.
    const std::lock_guard guard(recordsLock_);
    m_initThread.TerminateImmediate();
    m_discoveryThread.TerminateImmediate();
  }
  for (CCvnThread* worker : {&m_initThread, &m_discoveryThread}) {
    worker->WaitForTermination();
    worker->UnSignal();
  }
  // A discovery that was cut short proves nothing.
  const std::lock_guard guard(handOverLock_);
  m_bDoingDiscovery = m_bDiscoveryDone = false;
}

void CCvnWWNMgmt::startWorkers() {
  // Made after the objects that the workers use, and so the first to go at unload.
  static const ScopeExit stopAtUnload([] { gMainWWNMgmt.stopWorkers(); });

  const bool wereStopped = ThreadsTerminated();
  m_initThread.Create(InitializeThreadProc, this);
  m_discoveryThread.Create(DiscoveryThreadProc, this);
  if (!wereStopped) return;
  if (!m_bInitialzied) m_initThread.Signal();
  m_discoveryThread.Signal();
}

RM_STATUS CCvnWWNMgmt::start() {
  const uint32_t boardCount = CvnGetVorkadBoardCount();
  if (boardCount == 0) return RM_STATUS_ERROR;
  if (!m_bStarted) {
    CvnWwnArray.reset(new (std::nothrow) CCvnWWN[boardCount]);
    if (!CvnWwnArray) return RM_STATUS_ERROR_NULL_BUFFER;
    unsavedBoards_.assign(boardCount, {});
    waitsForPort_.assign(boardCount, false);
    fileBusyFor_.assign(boardCount, std::nullopt);
    m_numBoards = boardCount;
    m_bStarted = true;
  }
  startWorkers();
  return RM_STATUS_OK;
}

RM_STATUS CCvnWWNMgmt::WWNMgmtInit(bool single, HBA_NAME requested) {
  constexpr Pass kCallersPass{"[WWNMgmtInit]", "[WWNMgmtInit] ", "New object (before resync.)"};
  const std::lock_guard guard(recordsLock_);
  if (const RM_STATUS status = start(); status != RM_STATUS_OK || m_bInitialzied) return status;

  for (uint32_t board = 0; board < m_numBoards && !ThreadsTerminated(); ++board) {
    HBA_NAME wwpn{};
    if (CvnGetWwpn(board, &wwpn) != RM_STATUS_OK || (single && wwpn != requested)) continue;
    if (single && CvnWwnArray[board].IsInitialized()) return RM_STATUS_OK;
    setUp(board, wwpn, kCallersPass);
    if (single) {
      noteVolatileNames(CvnWwnArray[board]);
      m_initThread.Signal();
      return RM_STATUS_OK;
    }
  }
  if (single) return RM_STATUS_OK;
  Resync(CvnWwnArray.get(), /*single=*/false, &requested, /*justRead=*/true);
  m_bInitialzied = true;
  return RM_STATUS_OK;
}

void CCvnWWNMgmt::setUpRemainingBoards() {
  constexpr Pass kWorkersPass{"[InitializeProc] ", "[InitializeProc] ", "[InitializeProc] New object (before resync)"};
  for (uint32_t board = 0; board < m_numBoards; ++board) {
    const std::lock_guard guard(recordsLock_);
    if (ThreadsTerminated()) return;
    HBA_NAME wwpn{};
    if (CvnWwnArray[board].IsInitialized() || CvnGetWwpn(board, &wwpn) != RM_STATUS_OK) continue;
    setUp(board, wwpn, kWorkersPass);
    noteVolatileNames(CvnWwnArray[board]);
  }
  const std::lock_guard guard(recordsLock_);
  logRecords("[InitializeProc] All objects (after resync.)", records());
  m_bInitialzied = true;
}

void CCvnWWNMgmt::setUp(uint32_t board, const HBA_NAME& wwpn, const Pass& pass) {
  CCvnWWN& record = CvnWwnArray[board];
  record.SetAdapterAddress(board, wwpn);
  record.SetMgmtAvail(AdapterFamily(board) != kUnmanagedFamily);
  if (!record.IsWWNMgmtAvail()) return;

  const bool driverAnswered = askDriver(record, pass);
  record.SetRebootFlag(true);
  record.FillObject(CCvnWWN::kEveryKind);
  if (NamePair running;
      !driverAnswered && ReadAdapterWWN(board, CVN_READ_WWN_VOLATILE, running.wwpn, running.wwnn) == HLK_OK) {
    record.SetWWNN(running.wwnn);
  }
  if (m_pLogFile) m_pLogFile->comment(pass.heading);
  logRecord(record);
  Resync(CvnWwnArray.get(), /*single=*/true, &wwpn, /*justRead=*/true);
}

bool CCvnWWNMgmt::askDriver(CCvnWWN& record, const Pass& pass) {
  constexpr uint8_t kWithFeatures = 4;
  constexpr uint8_t kOldestVersion = 2;
  const uint32_t board = record.GetBoardNumber();

  HLK_DRV_INFO driver{.version = kWithFeatures};
  if (HLK_GetDrvInfo(board, &driver) != HLK_OK) {
    note("%sHLK_GetDrvInfo (v4) failed. Lower the version to v2 and call again.", pass.failurePrefix);
    driver = {.version = kOldestVersion};
    if (HLK_GetDrvInfo(board, &driver) != HLK_OK) {
      note("%sHLK_GetDrvInfo (v2) failed.", pass.failurePrefix);
      return false;
    }
  }
  record.SetWWNN(driver.wwnn);
  if (driver.version < kWithFeatures) return true;

  if ((driver.featureList & VOLATILE_SUPPORTED) != 0) {
    note("%sdrvInfo.featureList has bit VOLATILE_SUPPORTED turned ON.", pass.prefix);
    record.SetSliMode(driver.sliMode);
    record.SetVolatileSupportFlag(driver.sliMode >= HLK_SLI_4 || IsPCIExpressUsingBoardNum(board) >= kBusOstrel);
  }
  if ((driver.featureList & RESET_SUPPORTED) != 0) {
    note("%sdrvInfo.featureList has bit RESET_SUPPORTED turned ON. Set back to REBOOT_REQUIRED", pass.prefix);
  }
  return true;
}

void CCvnWWNMgmt::noteVolatileNames(CCvnWWN& record) {
  const bool comparable = record.IsVolatileSupported() && record.IsNonVolatileValid() && record.IsVolatileValid();
  if (comparable && record.currentNames() != record.nonVolatileNames()) record.SetRunningVolatileFlag(true);
}

CCvnWWN* CCvnWWNMgmt::GetWWNObject(HBA_NAME wwpn) {
  if (WWNMgmtInit(/*single=*/true, wwpn) != RM_STATUS_OK) return nullptr;
  const std::lock_guard guard(recordsLock_);
  for (CCvnWWN& record : records()) {
    // A record that is not set up yet has the zero name, which must not find it.
    if (record.GetBoardNumber() != RM_NO_BOARD && record.GetWWPN() == wwpn) return &record;
  }
  return nullptr;
}

CCvnWWN* CCvnWWNMgmt::GetWWNObject(uint32_t board) {
  const std::lock_guard guard(recordsLock_);
  const auto record = std::ranges::find(records(), board, &CCvnWWN::GetBoardNumber);
  return record != records().end() ? &*record : nullptr;
}

uint32_t CCvnWWNMgmt::GetBoardNumber(HBA_NAME wwpn) {
  const CCvnWWN* const record = GetWWNObject(wwpn);
  const std::lock_guard guard(recordsLock_);
  return record != nullptr ? record->GetBoardNumber() : RM_NO_BOARD;
}

void CCvnWWNMgmt::note(const char* format, ...) const {
  if (!m_pLogFile) return;
  va_list values;
  va_start(values, format);
  const ScopeExit end([&values] { va_end(values); });
  m_pLogFile->entry(vformatText(format, values));
}

void CCvnWWNMgmt::logRecord(const CCvnWWN& record) const {
  if (!m_pLogFile) return;
  std::ostringstream text;
  text << record;
  m_pLogFile->entry(text.str());
}

void CCvnWWNMgmt::logRecords(const std::string& heading, std::span<const CCvnWWN> records) const {
  if (!m_pLogFile || ThreadsTerminated()) return;
  m_pLogFile->comment(heading);
  for (const CCvnWWN& record : records) logRecord(record);
}

}  // namespace hbarm
