#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "sim/adapter.h"
#include "sim/fabric.h"

namespace sim {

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

  /// Held while a request is served. A test takes it to look at the host while other threads are at work.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

  std::deque<Adapter> adapters;
  Fabric fabric;

 private:
  std::recursive_mutex mutex_;
  uint32_t nextInstance_ = 0;
};

Host& host();

}  // namespace sim
