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
#include "runtime/files/flocks.h"
#include "runtime/files/shared_files.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/steady_clock.h"
#include "runtime/threads/thread.h"

namespace hbarm {

/// Keeps a record of names for each Fibre Channel board, remembers pending changes in a file, and makes the changes on
/// a worker thread. It touches no adapter before the first request.
///
/// Locks, in the order in which they may be taken: `handOverLock_` or a port's lock, `recordsLock_`, the file's lock,
/// `m_lock`; a port's lock is also tried, never waited for, by a board's set-up, a read of its pending names and a
/// discovery. No adapter command runs under `m_lock`. Whoever holds one of the others never waits for the file's lock,
/// or for a port's, which a stopped process may hold: only the change worker waits for them, by trying, holding
/// nothing, and it gives up on the file's after a while and on both when the library stops. In server mode it waits
/// for no port.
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

  /// How a write of the file goes.
  struct Write {
    std::optional<uint32_t> changed;  ///< The board whose record replaces the file's, whatever that holds.
    GiveUp givesUp;
    bool quiet = false;  ///< Leaves a short file out of the log.
  };

  /// How a write of the file ended, and what it did to the record of the board that it changed.
  struct Stored {
    explicit operator bool() const { return static_cast<bool>(result); }

    ChangeResult result;
    std::string written;  ///< That board's record as the file holds it now.
    /// What the file held for that board, or was owed; none where the file held nothing for it, or where what it held
    /// was this process's own record.
    std::optional<std::string> displaced;
  };

  /// What a synchronisation made of a board's pending change.
  enum class Cleared : uint8_t { No, ForTheNextWrite, ForAWriteNow };

  static constexpr uint32_t kindOf(uint32_t type) { return type & 0xFFFF; }

  /// A write of the file failed.
  static constexpr char kNotWritten[] = "[WriteExecute] Failed to do buff->write(outFile)";
  /// Another process holds the file's lock.
  static constexpr char kLockIsBusy[] = "[WWNMgmtChange(DiscoveryProc)] The record file's lock is busy.";
  /// Another process held the file's lock for as long as the worker may wait.
  static constexpr char kLockStayedBusy[] = "[WWNMgmtChange(DiscoveryProc)] The record file's lock stayed busy.";
  /// How long, in all, a change may find the file's lock busy: far longer than a writer holds it for, yet short enough
  /// that the caller learns of a stopped one.
  static constexpr std::chrono::seconds kLongestFileWait{10};

  /// Takes recordsLock_ for itself.
  std::vector<CCvnWWN> copyOfRecords();

  // With recordsLock_ held.
  std::span<CCvnWWN> records() const { return {CvnWwnArray.get(), m_numBoards}; }
  RM_STATUS start();
  void startWorkers();
  void setUp(uint32_t board, const HBA_NAME& wwpn, const Pass& pass);
  bool askDriver(CCvnWWN& record, const Pass& pass);
  static void noteVolatileNames(CCvnWWN& record);
  /// Brings the records in line with the file and the adapters. Where that clears or finds a pending change, it writes
  /// the file if its lock is free, and otherwise leaves that to the next write. `justRead`: the records' names have
  /// just been read from the adapters, and show most changes without asking again.
  void Resync(CCvnWWN* live, bool single, const HBA_NAME* wwpn, bool justRead = false);
  /// A change that the adapter holds in place of the one recorded.
  struct FoundChange {
    PendingChange kind;
    NamePair names;
    NamePair before;  ///< The non-volatile names to report until the reboot.
  };
  /// What a board's adapter held, under its port's lock, for the pending change that the file recorded.
  struct AdapterHolds {
    /// Whether the adapter lacks that change, which `stored` still records.
    bool lacks(const CCvnWWN& stored) const;
    /// What the adapter would run after the next boot, where that is not `running`.
    std::optional<FoundChange> pendingBeside(const NamePair& running) const;

    PendingChange kind;
    NamePair expected;
    NamePair held;       ///< Its volatile pair, or else its stored names.
    NamePair stored;     ///< Its stored names.
    bool whole = false;  ///< Both were read.
  };
  /// Asks the adapter, when its port is free, and then keeps the port in `ports`.
  static std::optional<AdapterHolds> askAdapter(const CCvnWWN& live, const CCvnWWN& stored, bool justRead,
                                                std::vector<HeldLock>& ports);
  Cleared synchronize(uint32_t position, CCvnWWN* live, const CCvnWWN* stored,
                      const std::optional<AdapterHolds>& adapter);
  /// A board cleared of its change then waits for the next write.
  Stored store(const CCvnWWN* live, const Write& how);
  Stored WriteExecute(const CCvnWWN* live, IOBuffer* buffer, uint32_t count, const Write& how);
  void ReadExecute(CCvnWWN* target, IOBuffer* buffer, uint32_t count);
  /// How many whole records `text` gave; `quiet` leaves a short file out of the log.
  uint32_t readRecords(std::string_view text, CCvnWWN* target, IOBuffer* buffer, uint32_t count, bool quiet) const;
  void logRecord(const CCvnWWN& record) const;
  void logRecords(const std::string& heading, std::span<const CCvnWWN> records) const;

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
  /// The answer of a change that cannot have its port.
  Outcome portRefused(uint32_t board) const;
  /// The answer of a change that found the file's lock busy for as long as it may wait.
  Outcome fileStayedBusy(uint32_t board) const;
  /// Answers the changes whose ports stayed held until the library stopped.
  void giveUpPortWaits();
  /// With handOverLock_ held.
  void handOver(CCvnWWN& record, uint32_t board, const Outcome& outcome);
  /// Whether a change whose port was refused waits for it: a client's behind another holder, which it tries again.
  static bool waitsForItsPort(const HeldLock& refused);
  /// `port` is the board's, held. None: the change waits for its port again.
  std::optional<Outcome> makeChange(CCvnWWN& record, uint32_t board, const Change& change, HeldLock port);
  /// A change written down in the file under its port's lock, which is still held; or, where the file could not be
  /// written, the answer, and the port let go; or, where another took the port between tries of a busy file, neither.
  struct RecordedUnderPort {
    HeldLock port;
    std::optional<Stored> recorded;
    std::optional<Outcome> refusal;
    bool behindItsPort = false;
  };
  RecordedUnderPort recordUnderPort(uint32_t board, const Change& change, PendingChange pending, HeldLock port);
  /// The worker's GiveUp (runtime/files/flocks.h) for the file's lock, where it holds no port: it ends the wait once
  /// kLongestFileWait has passed since this call, or at once when the library stops.
  GiveUp whileWorkerMayWait() const;
  /// Puts back the record that the change displaced, while the file still holds the change; what another agent has
  /// written since stays. `port` is the board's, held.
  void takeBack(uint32_t board, const Stored& recorded, HeldLock& port);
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
  /// What the next write of the file owes a board whose change this process has taken back, or whose pending change
  /// it has cleared: while the file still holds the record `found` for it, another record in its place. A record that
  /// another process has written since is kept.
  struct Unsaved {
    bool operator==(const Unsaved& other) const = default;
    bool isOwedFor(const std::optional<std::string>& onFile) const { return found && found == onFile; }

    std::optional<std::string> found;
    /// None for this process's own record of the board.
    std::optional<std::string> replacement;
  };
  std::vector<Unsaved> unsavedBoards_;
  CCvnThreadLock m_lock;  ///< Guards `unsavedBoards_`, and keeps synchronisations apart.

  /// Guards what requests and the change worker pass to each other.
  std::mutex handOverLock_;
  std::atomic<int32_t> m_pendingChangeCount = 0;
  /// The boards whose queued change waits for a port that another holds; those changes do not keep others waiting.
  std::vector<bool> waitsForPort_;
  /// For how long each board's queued change has found the file's lock busy, none before the first time. Only the
  /// change worker uses it.
  std::vector<std::optional<SteadyClock::duration>> fileBusyFor_;
  bool m_bDoingDiscovery = false;
  bool m_bDiscoveryDone = false;
  std::vector<CCvnWWNDisco> m_discoveredPorts;

  CCvnThread m_initThread;
  CCvnThread m_discoveryThread;
};

extern CCvnWWNMgmt gMainWWNMgmt;

}  // namespace hbarm
