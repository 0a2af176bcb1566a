// The agent's connections to other hosts, which stay open between commands.
#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "remote/transport/client.h"

namespace hbarm {
namespace {

struct OOB_CACHE_ENTRY {
  bool leadsTo(const RM_IP_INFO& otherPeer, uint16_t otherPort) const {
    return localPort == otherPort && OOB_CvnIpInfoEqual(&peer, &otherPeer) != 0;
  }

  RM_IP_INFO peer;
  uint16_t localPort;
  bool inUse;
  uint32_t handle;
};

/// Entries in use come first, then the idle ones from the most recently used. The lock is held while connections are
/// closed, never while one is made.
class ConnectionCache {
 public:
  /// An idle connection, which is now in use. A connection is never shared.
  std::optional<uint32_t> FindOobCacheHandle(const RM_IP_INFO& peer, uint16_t localPort) {
    const std::lock_guard lock(lock_);
    OOB_CACHE_ENTRY* entry = entryFor(peer, localPort);
    if (entry == end() || entry->inUse) return std::nullopt;
    entry->inUse = true;
    std::rotate(begin(), entry, entry + 1);
    return begin()->handle;
  }

  void CloseCacheConnection(const RM_IP_INFO& peer, uint16_t localPort) {
    const std::lock_guard lock(lock_);
    if (OOB_CACHE_ENTRY* entry = entryFor(peer, localPort); entry != end()) evict(entry);
  }

  /// A connection that is not taken in works all the same, and its close closes it.
  void AddOobCacheHandle(uint16_t localPort, uint32_t handle, const RM_IP_INFO& peer) {
    const std::lock_guard lock(lock_);
    if (count_ != 0 && begin()->inUse && begin()->leadsTo(peer, localPort)) return;
    if (count_ == entries_.size()) {
      if (entries_.back().inUse) return;
      evict(&entries_.back());
    }
    entries_[count_++] = {.peer = peer, .localPort = localPort, .inUse = true, .handle = handle};
    std::rotate(begin(), end() - 1, end());
  }

  /// True when the connection stays open in the cache.
  bool CloseCacheHandle(uint32_t handle, bool keep) {
    const std::lock_guard lock(lock_);
    OOB_CACHE_ENTRY* entry = std::find_if(begin(), end(), [handle](const auto& e) { return e.handle == handle; });
    if (entry == end()) return false;
    if (!keep) {
      erase(entry);
      return false;
    }
    entry->inUse = false;
    std::rotate(entry, entry + 1, std::find_if(entry + 1, end(), [](const auto& e) { return !e.inUse; }));
    return true;
  }

  void CleanHandleCache(bool all) {
    const std::lock_guard lock(lock_);
    while (count_ != 0 && (all || !(end() - 1)->inUse)) evict(end() - 1);
  }

 private:
  OOB_CACHE_ENTRY* begin() { return entries_.data(); }
  OOB_CACHE_ENTRY* end() { return entries_.data() + count_; }

  OOB_CACHE_ENTRY* entryFor(const RM_IP_INFO& peer, uint16_t localPort) {
    return std::find_if(begin(), end(), [&](const auto& entry) { return entry.leadsTo(peer, localPort); });
  }

  void erase(OOB_CACHE_ENTRY* entry) {
    std::copy(entry + 1, end(), entry);
    --count_;
  }

  void evict(OOB_CACHE_ENTRY* entry) {
    CvnOBTcpSockCloseRemoteHost(entry->handle);
    erase(entry);
  }

  std::mutex lock_;
  std::array<OOB_CACHE_ENTRY, 16> entries_{};
  size_t count_ = 0;
};

ConnectionCache cache;
std::atomic<uint32_t> g_OBTcpSockOpenCacheControl = OOB_CACHE_ON;

bool caching() { return (g_OBTcpSockOpenCacheControl & OOB_CACHE_ON) != 0; }

}  // namespace
}  // namespace hbarm

using namespace hbarm;

uint32_t OOB_CvnOBTcpSockInit() { return CvnOBTcpSockInit(); }

uint32_t OOB_CvnOBTcpSockUninit() {
  cache.CleanHandleCache(/*all=*/true);
  return CvnOBTcpSockUninit();
}

uint32_t OOB_CvnOBTcpSockOpenRemoteHost(uint32_t* handle, uint16_t localPort, uint32_t newConnection, RM_IP_INFO peer) {
  if (!caching()) return CvnOBTcpSockOpenRemoteHost(handle, localPort, peer);
  *handle = 0;
  if (newConnection != 0) {
    cache.CloseCacheConnection(peer, localPort);
  } else if (const auto cached = cache.FindOobCacheHandle(peer, localPort)) {
    *handle = *cached;
    return OOB_OK;
  }
  if (const uint32_t status = CvnOBTcpSockOpenRemoteHost(handle, localPort, peer)) return status;
  cache.AddOobCacheHandle(localPort, *handle, peer);
  return OOB_OK;
}

uint32_t OOB_CvnOBTcpSockCloseRemoteHost(uint32_t handle) {
  return cache.CloseCacheHandle(handle, caching()) ? OOB_OK : CvnOBTcpSockCloseRemoteHost(handle);
}

uint32_t OOB_CvnOBTcpSockOpenCacheControl(int32_t control) {
  if (control == OOB_CACHE_QUERY) return g_OBTcpSockOpenCacheControl;
  const auto word = static_cast<uint32_t>(control);
  if ((word & OOB_CACHE_FLUSH) != 0 || (word & OOB_CACHE_ON) == 0) cache.CleanHandleCache(/*all=*/false);
  return g_OBTcpSockOpenCacheControl.exchange(word & ~OOB_CACHE_FLUSH);
}
