// The locks that keep the threads and processes of a host off each other's ports. A port's lock is not recursive, and
// the attribute builders and GetDriverType take it: never call them while holding it.
#pragma once

#include <hbarm/types.h>

#include <utility>

namespace hbarm {

/// A client waits for every lock; a server is refused at once behind a long task or another of its threads.
inline constexpr uint32_t kServerMode = 0;
inline constexpr uint32_t kClientMode = 1;

RM_STATUS createHbaSemaphore(uint32_t isClient);
RM_STATUS closeHbaSemaphore();
void printSemaphoreTable();

// A number without a lock gives RM_STATUS_ERROR_INVALID_HANDLE, such a name RM_STATUS_ERROR. A refused short task
// gives RM_STATUS_ERROR, a refused long one RM_STATUS_ERROR_BUSY.
RM_STATUS acquireHbaSemaphoreByBoardNumber(uint32_t board);
RM_STATUS releaseHbaSemaphoreByBoardNumber(uint32_t board);
RM_STATUS acquireHbaSemaphoreByBoardNumberLong(uint32_t board);
RM_STATUS releaseHbaSemaphoreByBoardNumberLong(uint32_t board);
RM_STATUS acquireHbaSemaphore(const HBA_NAME& wwpn);
RM_STATUS releaseHbaSemaphore(const HBA_NAME& wwpn);
RM_STATUS acquireHbaSemaphoreLong(const HBA_NAME& wwpn);
RM_STATUS releaseHbaSemaphoreLong(const HBA_NAME& wwpn);
RM_STATUS acquireAllAdapterSemaphores(const HBA_NAME& wwpn);
RM_STATUS releaseAllAdapterSemaphores(const HBA_NAME& wwpn);
/// A port's short-task lock only when no thread or process holds it, and in server mode only while no long task holds
/// the long-task file either; RM_STATUS_ERROR_BUSY otherwise, also when this thread holds it, and RM_STATUS_ERROR when
/// the lock call fails. Released as a short task.
RM_STATUS tryHbaSemaphoreByBoardNumber(uint32_t board);
/// Whether the table was built for a server, whose requests are refused where a client's wait.
bool inServerMode();

/// One attempt to take a lock, which is released when the scope is left. Make one with the classes below; any of
/// them can be moved into a plain HeldLock where the kind is chosen at run time.
///
///   const PortLock lock(board);
///   if (!lock) return lock.status();
class HeldLock {
 public:
  /// Holds nothing.
  HeldLock() = default;
  HeldLock(HeldLock&& other) noexcept { *this = std::move(other); }
  HeldLock& operator=(HeldLock&& other) noexcept {
    release();
    status_ = other.status_;
    board_ = other.board_;
    wwpn_ = other.wwpn_;
    releaseBoard_ = std::exchange(other.releaseBoard_, nullptr);
    releaseName_ = std::exchange(other.releaseName_, nullptr);
    return *this;
  }
  ~HeldLock() { release(); }

  explicit operator bool() const { return releaseBoard_ != nullptr || releaseName_ != nullptr; }
  /// What the acquisition answered.
  RM_STATUS status() const { return status_; }

  /// Releases now, for a caller that goes on without the lock or reports the release's status.
  RM_STATUS release() {
    if (releaseBoard_ != nullptr) return std::exchange(releaseBoard_, nullptr)(board_);
    if (releaseName_ != nullptr) return std::exchange(releaseName_, nullptr)(wwpn_);
    return RM_STATUS_OK;
  }

 protected:
  using ByBoard = RM_STATUS (*)(uint32_t);
  using ByName = RM_STATUS (*)(const HBA_NAME&);

  HeldLock(uint32_t board, ByBoard take, ByBoard give)
      : status_(take(board)), board_(board), releaseBoard_(status_ == RM_STATUS_OK ? give : nullptr) {}
  HeldLock(const HBA_NAME& wwpn, ByName take, ByName give)
      : status_(take(wwpn)), wwpn_(wwpn), releaseName_(status_ == RM_STATUS_OK ? give : nullptr) {}

 private:
  RM_STATUS status_ = RM_STATUS_ERROR;
  uint32_t board_ = RM_NO_BOARD;
  HBA_NAME wwpn_{};
  ByBoard releaseBoard_ = nullptr;
  ByName releaseName_ = nullptr;
};

/// A port's short-task lock, for an ordinary request.
class PortLock : public HeldLock {
 public:
  explicit PortLock(uint32_t board)
      : HeldLock(board, acquireHbaSemaphoreByBoardNumber, releaseHbaSemaphoreByBoardNumber) {}
  explicit PortLock(const HBA_NAME& wwpn) : HeldLock(wwpn, acquireHbaSemaphore, releaseHbaSemaphore) {}
};

/// A port's short-task lock if it is free at once, for one who must not wait where it is.
class FreePortLock : public HeldLock {
 public:
  explicit FreePortLock(uint32_t board)
      : HeldLock(board, tryHbaSemaphoreByBoardNumber, releaseHbaSemaphoreByBoardNumber) {}
};

/// A port's long-task lock, for a download, reset, dump or test.
class LongTaskLock : public HeldLock {
 public:
  explicit LongTaskLock(uint32_t board)
      : HeldLock(board, acquireHbaSemaphoreByBoardNumberLong, releaseHbaSemaphoreByBoardNumberLong) {}
  explicit LongTaskLock(const HBA_NAME& wwpn) : HeldLock(wwpn, acquireHbaSemaphoreLong, releaseHbaSemaphoreLong) {}
};

/// The short-task locks of every port that shares this port's serial number.
class AdapterLock : public HeldLock {
 public:
  explicit AdapterLock(const HBA_NAME& wwpn)
      : HeldLock(wwpn, acquireAllAdapterSemaphores, releaseAllAdapterSemaphores) {}
};

}  // namespace hbarm
