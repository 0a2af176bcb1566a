#pragma once

#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"

namespace hbarm {

/// A port's short-task lock, for the operations that tell the log about the attempt and its failure under their name.
inline PortLock announcedLock(uint32_t board, const char* operation = __builtin_FUNCTION()) {
  traceLine(LogBit::Locks, "%s: calling acquireHbaSemaphoreByBoardNumber", operation);
  PortLock lock(board);
  if (!lock) traceLine(LogBit::Locks, "%s: error, unable to acquire HBA semaphore ", operation);
  return lock;
}

/// A failed release is only logged: the work is done by then.
inline void releaseAnnounced(PortLock& lock, const char* operation = __builtin_FUNCTION()) {
  if (lock.release() != RM_STATUS_OK)
    traceLine(LogBit::Locks, "%s: error, unable to release HBA semaphore ", operation);
}

}  // namespace hbarm
