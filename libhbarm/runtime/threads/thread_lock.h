#pragma once

#include <pthread.h>

#include <mutex>

namespace hbarm {

/// A mutex that is not recursive. Hold it through `const std::lock_guard guard(lock);`, which a cancelled thread
/// unwinds.
class CCvnThreadLock {
 public:
  CCvnThreadLock() = default;
  CCvnThreadLock(const CCvnThreadLock&) = delete;
  CCvnThreadLock& operator=(const CCvnThreadLock&) = delete;
  ~CCvnThreadLock() { pthread_mutex_destroy(&mutex_); }

  int GetLock() { return pthread_mutex_lock(&mutex_); }
  int ReleaseLock() { return pthread_mutex_unlock(&mutex_); }

  void lock() { GetLock(); }
  void unlock() { ReleaseLock(); }

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

}  // namespace hbarm
