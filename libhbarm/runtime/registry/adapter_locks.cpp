// A short task holds a port's mutex and its short-task file; a long task holds the long-task file as well. A file lock
// belongs to the descriptor, which all threads share, so the mutex is taken first and given back last.
#include "runtime/registry/adapter_locks.h"

#include <fcntl.h>
#include <pthread.h>

#include <cerrno>
#include <memory>
#include <tuple>

#include "base/file.h"
#include "base/text.h"
#include "runtime/files/flocks.h"
#include "runtime/log.h"
#include "runtime/pause.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/registry/lock_directory.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

enum class Task { Short = 0, Long = 1 };

struct PortSemaphore {
  ~PortSemaphore() { pthread_mutex_destroy(&mutex); }

  uint32_t board = 0;
  HBA_NAME PortWWN{};
  SerialNumber serialNumber{};
  int32_t semaphore_count = 0;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  Descriptor semaphore_handle;  ///< The short-task file.
  Descriptor longTaskHandle;
};

/// By board number; null for a board without locks.
using SemaphoreTable = std::array<std::unique_ptr<PortSemaphore>, MAXHOSTADAPTERS>;

SemaphoreTable Semaphore;
uint32_t hba_semaphore_count;
uint32_t gIsClient;

PortSemaphore* entryOf(uint32_t board) { return board < hba_semaphore_count ? Semaphore[board].get() : nullptr; }

PortSemaphore* entryOf(const HBA_NAME& wwpn, const char* operation) {
  for (uint32_t board = 0; board < hba_semaphore_count; ++board) {
    if (Semaphore[board] && Semaphore[board]->PortWWN == wwpn) return Semaphore[board].get();
  }
  if (logging(LogBit::Locks)) {
    rm_fprintf(LogFp, "\n");
    LogMessage2(LogFp, "%s: Error: ", operation);
    rm_fprintf(LogFp, "Unknown board %s\n", wwnText(wwpn, HexCase::Upper).c_str());
  }
  return nullptr;
}

/// Opens the port's lock file, made where it is missing open to every user less the umask, as other management tools
/// and older releases make it, so that all of them meet at it; what keeps other users out is the lock folder.
Descriptor openPortLockFile(const char* prefix, const HBA_NAME& wwpn) {
  const std::string path = std::string(kLockDirectory) + prefix + hexText(wwpn.wwn) + ".txt";
  return Descriptor(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0777));
}

/// Null for an adapter that cannot be read, or is none of our boards.
std::unique_ptr<PortSemaphore> identify(uint32_t adapterIndex) {
  const HbaHandle hba = HbaHandle::at(adapterIndex);
  HBA_PORTATTRIBUTES port{};
  if (!hba || readPortAttributes(hba.get(), port) != HBA_STATUS_OK) return nullptr;
  const auto board = fcBoardOf(port.PortWWN);
  HBA_ADAPTERATTRIBUTES adapter{};
  if (!board || readAdapterAttributes(hba.get(), adapter) != HBA_STATUS_OK) return nullptr;

  auto entry = std::make_unique<PortSemaphore>();
  entry->board = *board;
  entry->PortWWN = port.PortWWN;
  copyBytes(mutableBytesOf(entry->serialNumber), bytesOf(adapter.SerialNumber));
  return entry;
}

bool lockMutex(PortSemaphore& entry) {
  trace(LogBit::Locks, "Getting mutex: board=%d", entry.board);
  if (gIsClient == kServerMode) return pthread_mutex_trylock(&entry.mutex) == 0;
  if (pthread_mutex_lock(&entry.mutex) == 0) return true;
  trace(LogBit::Locks, "Client: ERROR on return from 'wait forever on pthread mutex: board=%d", entry.board);
  return false;
}

bool lockFilesAsClient(const PortSemaphore& entry, Task task) {
  if (task == Task::Long) {
    if (!lockWholeFile(entry.longTaskHandle.get())) {
      trace(LogBit::Locks, "ERROR: client long task blocking FLOCK semaphore acquistion attempt failed for board=%d",
            entry.board);
      return false;
    }
    cvn_usleep(5 * kMillisecond);
  }
  if (lockWholeFile(entry.semaphore_handle.get())) {
    trace(LogBit::Locks, "acquireSem: client: HBA semaphore aquired for board %d", entry.board);
    return true;
  }
  trace(LogBit::Locks, "ERROR: client long task blocking attempt failed for long task flock: board=%d", entry.board);
  if (task == Task::Long) std::ignore = unlockWholeFile(entry.longTaskHandle.get());
  return false;
}

/// A server holds the long-task file even for a short task until it has the other, so that it never queues behind a
/// long task that begins in between.
bool lockFilesAsServer(const PortSemaphore& entry, Task task) {
  if (!lockWholeFile(entry.longTaskHandle.get(), Wait::NotAtAll)) {
    trace(LogBit::Locks, "RMSERVER: long task in progress for board=%d; fail this call", entry.board);
    return false;
  }
  trace(LogBit::Locks, "RMSERVER: long task not in progress, wait forever for HBA semaphore, board=%d", entry.board);
  if (!lockWholeFile(entry.semaphore_handle.get())) {
    trace(LogBit::Locks, "RMSERVER: ERROR: failed wait forever acquisition of HBA semaphore; board=%d", entry.board);
    if (!unlockWholeFile(entry.longTaskHandle.get())) {
      trace(LogBit::Locks, "ERROR: RMSERVER: unlocking LONG TASK flock semaphore: board=%d", entry.board);
    }
    return false;
  }
  if (task == Task::Long || unlockWholeFile(entry.longTaskHandle.get())) return true;

  constexpr char kStuck[] = "BAD ERROR: RMSERVER: unlocking LONG TASK flock semaphore";
  trace(LogBit::Locks, "%s: board=%d", kStuck, entry.board);
  if (!unlockWholeFile(entry.semaphore_handle.get())) trace(LogBit::Locks, "%s: board=%d", kStuck, entry.board);
  trace(LogBit::Locks, "BAD ERROR: RMSERVER: fail semaphore acquire request: board=%d", entry.board);
  return false;
}

bool acquire(PortSemaphore& entry, Task task) {
  const bool isLong = task == Task::Long;
  const bool isClient = gIsClient != kServerMode;
  const char* const kind = isLong ? "Long" : "Short";

  trace(LogBit::Locks, "EPT: acquireHbaSemaphoreByBoardNumber: handle=%x, board=%d", entry.semaphore_handle.get(),
        entry.board);
  if (!lockMutex(entry)) {
    trace(LogBit::Locks, "%s task ATTEMPT FAILED, board=%d",
          isLong ? "Getting thread mutex: Long" : "FAILED Getting thread mutex: short", entry.board);
    return false;
  }
  trace(LogBit::Locks, "Got mutex, now get flock: board=%d", entry.board);
  trace(LogBit::Locks, "Getting flock: attempt: board=%d, task type = %d", entry.board, static_cast<int>(task));
  if (!(isClient ? lockFilesAsClient(entry, task) : lockFilesAsServer(entry, task))) {
    trace(LogBit::Locks, "Getting flock: %s task ATTEMPT FAILED, board=%d", kind, entry.board);
    pthread_mutex_unlock(&entry.mutex);
    return false;
  }
  trace(LogBit::Locks | LogBit::LockResults, "%s task %s Got flock: board=%d", kind, isClient ? "Client" : "RMServer",
        entry.board);
  return true;
}

void traceRelease(uint32_t board, const PortSemaphore* entry) {
  trace(LogBit::Locks, "EPT: releaseHbaSemaphoreByBoardNumber: handle=%x, board=%d",
        entry != nullptr ? entry->semaphore_handle.get() : 0, board);
}

RM_STATUS release(PortSemaphore& entry, Task task) {
  RM_STATUS status = RM_STATUS_OK;
  traceRelease(entry.board, &entry);
  trace(LogBit::Locks, "Releasing flock: board=%d", entry.board);
  if (!unlockWholeFile(entry.semaphore_handle.get())) {
    LogMessage2(LogFp, "releaseSem: FAILURE releasing semaphore: cvn_sem_signal failedfor board %x", entry.board);
    status = RM_STATUS_ERROR;
  }
  trace(LogBit::Locks | LogBit::LockResults, "HbaSemaphore released: board=%d", entry.board);
  if (task == Task::Long) {
    trace(LogBit::Locks, "Releasing LONG TASK flock: board=%d", entry.board);
    if (!unlockWholeFile(entry.longTaskHandle.get())) {
      LogMessage2(LogFp, "releaseSem: FAILURE releasing LONG TASK FLOCK semaphore: for board %x", entry.board);
      status = RM_STATUS_ERROR;
    }
  }
  pthread_mutex_unlock(&entry.mutex);
  return status;
}

/// The status of a lock call that did not wait.
RM_STATUS refusal() { return errno == EWOULDBLOCK ? RM_STATUS_ERROR_BUSY : RM_STATUS_ERROR; }

RM_STATUS tryFiles(const PortSemaphore& entry) {
  const int shortTask = entry.semaphore_handle.get();
  const int longTask = entry.longTaskHandle.get();
  // A client's long task holds the short-task file too.
  if (!inServerMode()) return lockWholeFile(shortTask, Wait::NotAtAll) ? RM_STATUS_OK : refusal();
  // A server goes behind no long task, not even one that holds only the long-task file so far.
  if (!lockWholeFile(longTask, Wait::NotAtAll)) return refusal();
  const RM_STATUS status = lockWholeFile(shortTask, Wait::NotAtAll) ? RM_STATUS_OK : refusal();
  if (unlockWholeFile(longTask)) return status;
  trace(LogBit::Locks, "BAD ERROR: RMSERVER: unlocking LONG TASK flock semaphore: board=%d", entry.board);
  if (status == RM_STATUS_OK) std::ignore = unlockWholeFile(shortTask);
  return RM_STATUS_ERROR;
}

RM_STATUS byName(const HBA_NAME& wwpn, const char* operation, RM_STATUS (*byBoard)(uint32_t)) {
  const PortSemaphore* entry = entryOf(wwpn, operation);
  return entry != nullptr ? byBoard(entry->board) : RM_STATUS_ERROR;
}

bool onSameAdapter(uint32_t board, const PortSemaphore& port) {
  return Semaphore[board] && Semaphore[board]->serialNumber == port.serialNumber;
}

void traceWholeAdapter(const char* operation, const char* verb, const PortSemaphore& port) {
  traceText(LogBit::Locks, "\n");
  trace(LogBit::Locks, "%s: %s semaphores for all ports on adapter with serial number %.*s\n", operation, verb,
        static_cast<int>(kSerialNumberSize), port.serialNumber.data());
}

void traceFailedPort(const char* operation, const char* verb, uint32_t board, const char* consequence) {
  if (!logging(LogBit::Locks)) return;
  rm_fprintf(LogFp, "\n");
  LogMessage2(LogFp, "%s: Error: Unable to %s semaphore for %s.  %s semaphores for all ports on this adapter.\n",
              operation, verb, wwnText(Semaphore[board]->PortWWN, HexCase::Upper).c_str(), consequence);
}

}  // namespace

RM_STATUS createHbaSemaphore(uint32_t isClient) {
  trace(LogBit::Locks, "EPT: createHbaSemaphore:");
  SemaphoreTable made;
  const uint32_t adapterCount = GetNumberOfHbaAdapters();
  for (uint32_t index = 0; index < adapterCount; ++index) {
    std::unique_ptr<PortSemaphore> entry = identify(index);
    if (!entry) continue;
    if (!ensureLockDirectory()) return RM_STATUS_ERROR_CREATE_DUMP_FILE;
    entry->semaphore_handle = openPortLockFile("hba_sflock_", entry->PortWWN);
    entry->longTaskHandle = openPortLockFile("hba_lflock_", entry->PortWWN);
    if (entry->semaphore_handle && entry->longTaskHandle) {
      made[entry->board].swap(entry);
    } else {
      trace(LogBit::Locks, "createHbaSemaphore: ERROR creating semaphores: ");
    }
  }
  for (uint32_t board = 0; board < made.size(); ++board) {
    if (!made[board]) continue;
    Semaphore[board] = std::move(made[board]);
    hba_semaphore_count = std::max(hba_semaphore_count, board + 1);
    gIsClient = isClient;
  }
  trace(LogBit::Locks, "createHbaSemaphore exit: total Adapter count = %d", hba_semaphore_count);
  return RM_STATUS_OK;
}

RM_STATUS closeHbaSemaphore() {
  hba_semaphore_count = 0;
  Semaphore = SemaphoreTable();
  return RM_STATUS_OK;
}

void printSemaphoreTable() {
  rm_printf("Semaphore Table:\n\nEntry\tPortWWN\t\t\tSerialNumber\tsemaphore_handle\tsemaphore_count\n");
  for (const auto& entry : Semaphore) {
    if (!entry) continue;
    rm_printf("%d\t%s\t%.*s\t%08X\t\t%d\n", entry->board, wwnText(entry->PortWWN, HexCase::Upper).c_str(),
              static_cast<int>(kSerialNumberSize), entry->serialNumber.data(), entry->semaphore_handle.get(),
              entry->semaphore_count);
  }
}

RM_STATUS acquireHbaSemaphoreByBoardNumber(uint32_t board) {
  PortSemaphore* entry = entryOf(board);
  if (entry == nullptr) {
    LogMessage2(LogFp, "Illegal boardNumber; board=%d", board);
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  return acquire(*entry, Task::Short) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

RM_STATUS acquireHbaSemaphoreByBoardNumberLong(uint32_t board) {
  PortSemaphore* entry = entryOf(board);
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  return acquire(*entry, Task::Long) ? RM_STATUS_OK : RM_STATUS_ERROR_BUSY;
}

RM_STATUS releaseHbaSemaphoreByBoardNumber(uint32_t board) {
  if (board >= MAXHOSTADAPTERS) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (PortSemaphore* entry = entryOf(board)) return release(*entry, Task::Short);
  traceRelease(board, nullptr);
  LogMessage2(LogFp, "releaseSem: illegal board %d", board);
  return RM_STATUS_ERROR;
}

RM_STATUS releaseHbaSemaphoreByBoardNumberLong(uint32_t board) {
  PortSemaphore* entry = entryOf(board);
  return entry != nullptr ? release(*entry, Task::Long) : RM_STATUS_ERROR_INVALID_HANDLE;
}

RM_STATUS acquireHbaSemaphore(const HBA_NAME& wwpn) {
  return byName(wwpn, "acquireHbaSemaphore", acquireHbaSemaphoreByBoardNumber);
}

RM_STATUS acquireHbaSemaphoreLong(const HBA_NAME& wwpn) {
  return byName(wwpn, "acquireHbaSemaphoreLong", acquireHbaSemaphoreByBoardNumberLong);
}

RM_STATUS releaseHbaSemaphore(const HBA_NAME& wwpn) {
  return byName(wwpn, "releaseHbaSemaphore", releaseHbaSemaphoreByBoardNumber);
}

RM_STATUS releaseHbaSemaphoreLong(const HBA_NAME& wwpn) {
  return byName(wwpn, "releaseHbaSemaphore", releaseHbaSemaphoreByBoardNumberLong);
}

// Everybody takes an adapter's ports in ascending order, so two of these calls cannot deadlock.
RM_STATUS acquireAllAdapterSemaphores(const HBA_NAME& wwpn) {
  const PortSemaphore* port = entryOf(wwpn, __func__);
  if (port == nullptr) return RM_STATUS_ERROR;
  traceWholeAdapter(__func__, "Acquiring", *port);
  for (uint32_t board = 0; board < hba_semaphore_count; ++board) {
    if (!onSameAdapter(board, *port)) continue;
    const RM_STATUS status = acquireHbaSemaphoreByBoardNumber(board);
    if (status == RM_STATUS_OK) continue;
    traceFailedPort(__func__, "acquire", board, "Releasing");
    for (uint32_t held = board; held-- > 0;) {
      if (onSameAdapter(held, *port)) releaseHbaSemaphoreByBoardNumber(held);
    }
    return status;
  }
  return RM_STATUS_OK;
}

RM_STATUS releaseAllAdapterSemaphores(const HBA_NAME& wwpn) {
  const PortSemaphore* port = entryOf(wwpn, __func__);
  if (port == nullptr) return RM_STATUS_ERROR;
  traceWholeAdapter(__func__, "Releasing", *port);
  RM_STATUS result = RM_STATUS_OK;
  for (uint32_t board = hba_semaphore_count; board-- > 0;) {
    if (!onSameAdapter(board, *port)) continue;
    const RM_STATUS status = releaseHbaSemaphoreByBoardNumber(board);
    if (status == RM_STATUS_OK) continue;
    traceFailedPort(__func__, "release", board, "Continuing to release");
    result = status;
  }
  return result;
}

bool inServerMode() { return gIsClient == kServerMode; }

RM_STATUS tryHbaSemaphoreByBoardNumber(uint32_t board) {
  PortSemaphore* entry = entryOf(board);
  if (entry == nullptr) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (pthread_mutex_trylock(&entry->mutex) != 0) return RM_STATUS_ERROR_BUSY;
  const RM_STATUS status = tryFiles(*entry);
  if (status != RM_STATUS_OK) pthread_mutex_unlock(&entry->mutex);
  return status;
}

}  // namespace hbarm
