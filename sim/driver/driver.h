// The simulated kernel driver, as a test sees it: what it was asked, and how it is to fail.
#pragma once

#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/vmkmgmt.h"
#include "sim/driver/request.h"

namespace sim {

/// A request as it arrived. A parameter that only comes out is empty.
struct Call {
  uint32_t word(size_t offset) const { return Memory(const_cast<Data&>(header)).le32(offset); }
  uint32_t instance() const { return word(0); }
  Memory buffer(size_t index) const { return const_cast<Data&>(buffers.at(index)); }

  uint64_t id;
  Data header;
  std::vector<Data> buffers;
};

inline constexpr size_t kAlways = std::numeric_limits<size_t>::max();

/// Fails requests before they have any effect.
struct Fault {
  std::optional<uint64_t> callback;  ///< None: every callback.
  Status status = 0x0BAD0001;        ///< For header word 44,
  int platformResult = 0;            ///< unless this is set: then the request never reaches the driver.
  size_t after = 0;                  ///< So many matching requests pass first.
  size_t times = kAlways;
  std::function<bool(const Request&)> when;  ///< Narrows the match further.
};

class Driver {
 public:
  using Hook = std::function<void(const Request&)>;

  void fail(Fault fault);
  void clearFaults();
  /// Runs before each such request is served, on the caller's thread and with the host unlocked, so it may wait.
  void before(uint64_t callback, Hook hook);
  /// Runs after each such request was served, and may tamper with the reply.
  void after(uint64_t callback, Hook hook);

  std::vector<Call> calls();
  std::vector<Call> calls(uint64_t callback);
  std::vector<uint64_t> callIds();
  void forgetCalls();
  size_t openHandles() const { return handles_.size(); }

  bool loaded = true;
  std::string version = "12.8.340.9";
  bool recording = false;                ///< The test fixture switches it on.
  std::chrono::microseconds latency{0};  ///< What every request takes on top of being served.
  bool sleeps = false;                   ///< Whether it spends that time asleep, or on the processor.
  size_t registrations = 0;              ///< How often a signature was accepted.

  void spendLatency() const;

  // The management layer's three calls.
  int open(const MgmtSignature& signature, MgmtHandle& handle);
  int invoke(MgmtHandle handle, uint64_t id, std::span<void* const> parameters);
  int close(MgmtHandle handle);

 private:
  using Hooks = std::vector<std::pair<uint64_t, Hook>>;

  bool isOpen(MgmtHandle handle) const;
  void runHooks(const Hooks& hooks, uint64_t id, const Request& request);
  std::optional<Fault> faultFor(uint64_t id, const Request& request);

  std::vector<MgmtHandle> handles_;
  std::vector<Call> calls_;
  std::vector<Fault> faults_;
  Hooks before_;
  Hooks after_;
};

Driver& driver();

}  // namespace sim
