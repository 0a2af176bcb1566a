/*
 * Keeps the process's one set of adapters and numbers their ports across adapters. HardwareLock
 * can be taken again by its holder, and trades adapter state with other processes just at the
 * outermost lock and unlock.
 */
#include "sim/host.h"

#include "sim/firmware/flash/shared_adapters.h"

namespace sim {

void HardwareLock::lock() {
  mutex_.lock();
  if (depth_++ == 0) meetSharedAdapters();
}

void HardwareLock::unlock() {
  // Leaves before the mutex is released, since depth_ belongs to its holder.
  if (--depth_ == 0) leaveSharedAdapters();
  mutex_.unlock();
}

Host::Host() {
  add(ulmar());
  add(brevikG6());
  add(fennix());
}

void Host::removeAdapters() {
  adapters.clear();
  nextInstance_ = 0;
}

Adapter& Host::add(const AdapterModel& model) {
  // Takes the number before it grows: two-port adapters start at 0, 2 and 4.
  Adapter& adapter = adapters.emplace_back(model, static_cast<uint32_t>(adapters.size()), nextInstance_);
  nextInstance_ += model.portCount;
  return adapter;
}

std::vector<Port*> Host::ports() {
  std::vector<Port*> all;
  for (Adapter& adapter : adapters) {
    for (Port& port : adapter.ports) all.push_back(&port);
  }
  return all;
}

Port* Host::portAt(uint32_t instance) {
  for (Adapter& adapter : adapters) {
    for (Port& port : adapter.ports) {
      if (port.instance == instance) return &port;
    }
  }
  return nullptr;
}

Host& host() {
  // Never destroyed: hardware outlives the libraries, whose workers may still be using it while the process exits.
  static Host& theHost = *new Host;
  return theHost;
}

}  // namespace sim
