// Every attribute list refreshes the cached properties of its adapter, port and function while other threads read them.
// One lock covers all of them. A thread may take it again, and may take it while it holds a port's lock; so it must
// never wait for a port's lock while it holds this one.
#pragma once

namespace hbarm {

class CacheLock {
 public:
  CacheLock();
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;
  ~CacheLock();
};

/// Gives up the lock for a while, however often this thread holds it.
class CacheRelease {
 public:
  CacheRelease();
  CacheRelease(const CacheRelease&) = delete;
  CacheRelease& operator=(const CacheRelease&) = delete;
  ~CacheRelease();

 private:
  unsigned holds_;
};

}  // namespace hbarm
