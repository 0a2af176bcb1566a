#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/wwn/discovery.h"
#include "config/wwn/log_file.h"
#include "config/wwn/record.h"
#include "runtime/threads/thread.h"

namespace hbarm {

/// Keeps a record of names for each Fibre Channel board, remembers pending changes in a file, and makes the changes on
/// a worker thread. It touches no adapter before the first request.
///
/// Locks, in the order in which they may be taken: `handOverLock_` or a port's lock, `recordsLock_`, `m_lock`.
class CCvnWWNMgmt {
 public:
  CCvnWWNMgmt();
  // A manager cannot be shared: a copy starts afresh, and an assignment resets its target.
  CCvnWWNMgmt(const CCvnWWNMgmt& other);
  CCvnWWNMgmt& operator=(const CCvnWWNMgmt& other);
  virtual ~CCvnWWNMgmt();

  // The requests, which any thread may make.
  RM_STATUS WWNMgmtAvailable(HBA_NAME wwpn, uint32_t* version);
  RM_STATUS WWNMgmtGetCapability(HBA_NAME wwpn, uint32_t* capability);
  RM_STATUS WWNMgmtRead(HBA_NAME wwpn, uint32_t kind, HBA_NAME* portName, HBA_NAME* nodeName, RM_WWN_STATUS* detail);
  RM_STATUS WWNMgmtChange(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, uint32_t type, RM_WWN_STATUS* detail);
  RM_STATUS WWNMgmtRestore(HBA_NAME wwpn, uint32_t type, RM_WWN_STATUS* detail);
  RM_STATUS ValidateWWN(HBA_NAME wwpn, HBA_NAME portName, HBA_NAME nodeName, RM_WWN_STATUS* detail);

  /// Sets up the requested board and leaves the others to the initialisation worker; without `single`, all of them.
  /// RM_STATUS_ERROR on a host without boards, RM_STATUS_ERROR_NULL_BUFFER without memory.
  RM_STATUS WWNMgmtInit(bool single, HBA_NAME requested);

  /// By the current port name, initialising if need be. Null when there is none.
  CCvnWWN* GetWWNObject(HBA_NAME wwpn);
  CCvnWWN* GetWWNObject(uint32_t board);
  uint32_t GetBoardNumber(HBA_NAME wwpn);

  uint32_t GetMgmtVersion() const { return m_mgmtVersion; }
  int32_t GetPendingChangeCount() const { return std::max(m_pendingChangeCount.load(), 0); }
  void IncrementPendingChangeCount() { ++m_pendingChangeCount; }
  void DecrementPendingChangeCount() { --m_pendingChangeCount; }

  bool ThreadsTerminated() const { return m_bTerminate || m_initThread.Terminated() || m_discoveryThread.Terminated(); }

  /// Waits until the workers have ended. The records stay, and the next request starts the workers again.
  void stopWorkers();

 private:
  enum class SyncMode { Synchronize = 1, Write = 2 };

  /// The texts by which the log tells the caller's pass from the worker's.
  struct Pass {
    const char* failurePrefix;
    const char* prefix;
    const char* heading;
  };

  struct Change {
    NamePair names;
    uint32_t type;
  };

  struct Outcome {
    RM_STATUS status = RM_STATUS_OK;
    RM_WWN_STATUS detail = RM_WWN_STATUS_NONE;
  };

  struct Reading {
    RM_STATUS status = RM_STATUS_OK;
    RM_WWN_STATUS detail = RM_WWN_STATUS_NONE;
    std::optional<NamePair> names;
  };

  static constexpr uint32_t kindOf(uint32_t type) { return type & 0xFFFF; }

  // With recordsLock_ held.
  std::span<CCvnWWN> records() const { return {CvnWwnArray.get(), m_numBoards}; }
  RM_STATUS start();
  void startWorkers();
  void setUp(uint32_t board, const HBA_NAME& wwpn, const Pass& pass);
  bool askDriver(CCvnWWN& record, const Pass& pass);
  static void noteVolatileNames(CCvnWWN& record);
  void Resync(CCvnWWN* live, SyncMode mode, bool single, const HBA_NAME* wwpn);
  void synchronize(uint32_t position, CCvnWWN* live, CCvnWWN* stored);
  void store(const CCvnWWN* live, bool quiet);
  void WriteExecute(const CCvnWWN* live, IOBuffer* buffer, uint32_t count, bool quiet);
  void ReadExecute(CCvnWWN* target, IOBuffer* buffer, uint32_t count);
  /// How many whole records `text` gave; `quiet` leaves a short file out of the log.
  uint32_t readRecords(std::string_view text, CCvnWWN* target, IOBuffer* buffer, uint32_t count, bool quiet) const;
  void logRecord(const CCvnWWN& record) const;
  void logRecords(const std::string& heading) const;

  Reading readNames(CCvnWWN& record, uint32_t kind);
  Reading readPendingNames(CCvnWWN& record);

  // With handOverLock_ held. Each gives the request's answer, or none when the change may go on.
  std::optional<Outcome> takeTurn(CCvnWWN& record);
  std::optional<Outcome> admit(const CCvnWWN& record, const Change& change);
  std::optional<Outcome> checkNewNames(const CCvnWWN& record, const NamePair& names);
  std::optional<Outcome> findDuplicate(uint32_t board, const NamePair& names) const;

  static void* InitializeThreadProc(void* manager);
  static void* DiscoveryThreadProc(void* manager);
  void InitializeProc();
  void DiscoveryProc();
  bool awaitSignal(CCvnThread& worker) const;
  void setUpRemainingBoards();
  void makeQueuedChanges();
  Outcome makeChange(CCvnWWN& record, uint32_t board, const Change& change);
  void discoverIfAsked();
  void discoverThrough(uint32_t board, std::vector<CCvnWWNDisco>& found) const;

  /// An entry, when there is a log.
  [[gnu::format(printf, 2, 3)]] void note(const char* format, ...) const;

  std::string m_dataFilePath;
  std::string m_logFilePath;
  std::unique_ptr<LogFile> m_pLogFile;
  uint32_t m_mgmtVersion = 1;
  std::atomic<bool> m_bInitialzied = false;
  std::atomic<bool> m_bTerminate = false;

  /// Guards the records, but for their hand-over fields. A board is set up without letting go of it.
  std::mutex recordsLock_;
  bool m_bStarted = false;
  uint32_t m_numBoards = 0;
  std::unique_ptr<CCvnWWN[]> CvnWwnArray;
  /// What the next write of the file owes a board whose pending change this process has made or cleared.
  struct Unsaved {
    bool changed = false;  ///< By this process's own request: its record replaces the file's.
    /// Cleared on what the file held then: the record replaces the file's only while the file still holds that, so
    /// that a change that another process has written since is kept.
    std::optional<std::string> whileFileHolds;
  };
  std::vector<Unsaved> unsavedBoards_;
  CCvnThreadLock m_lock;  ///< Guards the file.

  /// Guards what requests and the change worker pass to each other.
  std::mutex handOverLock_;
  std::atomic<int32_t> m_pendingChangeCount = 0;
  bool m_bDoingDiscovery = false;
  bool m_bDiscoveryDone = false;
  std::vector<CCvnWWNDisco> m_discoveredPorts;

  CCvnThread m_initThread;
  CCvnThread m_discoveryThread;
};

extern CCvnWWNMgmt gMainWWNMgmt;

}  // namespace hbarm
