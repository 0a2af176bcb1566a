#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "sim/adapter.h"
#include "sim/fabric.h"

namespace sim {

/// The host's lock. The processes of a simulated host share its adapters, as those of a host do: a process that takes
/// the lock meets what the others have written, and what it changed reaches them as it lets go.
class HardwareLock {
 public:
  void lock();
  void unlock();
  /// The same lock, without meeting the other processes.
  std::recursive_mutex& ownMutex() { return mutex_; }

 private:
  std::recursive_mutex mutex_;
  int depth_ = 0;  ///< Only the thread that holds the mutex reads or writes it.
};

/// The hardware of the simulated host. There is one in a process; it starts with an Ulmar, a Brevik G6 and a Fennix
/// adapter of two ports each.
class Host : public HasParts<Host> {
 public:
  Host();

  /// Takes every adapter out, for a story that builds its own host. The next one gets instance 0.
  void removeAdapters();
  /// Plugs an adapter in; its ports get the next driver instances.
  Adapter& add(const AdapterModel& model);
  /// Leaves a gap in the driver's instance numbers.
  void skipInstances(uint32_t count) { nextInstance_ += count; }

  /// In the order of their driver instances.
  std::vector<Port*> ports();
  Port* portAt(uint32_t instance);

  /// Held while a request is served. A test takes it to look at the host while other threads or processes are at
  /// work; what they wrote to the adapters is there once it is held.
  [[nodiscard]] std::unique_lock<HardwareLock> lock() { return std::unique_lock(mutex_); }
  /// Held for what only this process keeps of the host: the driver's handles, faults, hooks and records. It meets no
  /// other process, and so makes no file call.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> lockOwnState() { return std::unique_lock(mutex_.ownMutex()); }

  std::deque<Adapter> adapters;
  Fabric fabric;

 private:
  HardwareLock mutex_;
  uint32_t nextInstance_ = 0;
};

Host& host();

}  // namespace sim
