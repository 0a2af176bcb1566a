/*
 * One process-wide mutex with a hold count per thread makes the lock re-entrant.
 */
#include "cna/model/cache_lock.h"

#include <mutex>
#include <utility>

namespace hbarm {
namespace {

std::mutex cacheMutex;
thread_local unsigned holdsOfThread;

}  // namespace

CacheLock::CacheLock() {
  // Only a thread's first hold locks: at a count of 2, a nested CacheLock just makes it 3.
  if (holdsOfThread++ == 0) cacheMutex.lock();
}

CacheLock::~CacheLock() {
  if (--holdsOfThread == 0) cacheMutex.unlock();
}

// The count drops to 0 while released, so a CacheLock taken meanwhile locks the mutex again.
CacheRelease::CacheRelease() : holds_(std::exchange(holdsOfThread, 0)) {
  if (holds_ != 0) cacheMutex.unlock();
}

CacheRelease::~CacheRelease() {
  // Lock first, then restore the count that the outer CacheLocks will count down.
  if (holds_ != 0) cacheMutex.lock();
  holdsOfThread = holds_;
}

}  // namespace hbarm
