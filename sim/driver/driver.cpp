#include "sim/driver/driver.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "sim/driver/callback_table.h"
#include "sim/due_fault.h"

namespace sim {
namespace {

constexpr size_t kStatusWord = 44;

std::map<uint64_t, Serves::Entry>& handlers() {
  static auto& all = *new std::map<uint64_t, Serves::Entry>;
  return all;
}

bool matches(const MgmtCallbackInfo& offered, const CallbackShape& own) {
  std::vector<ParameterShape> shapes{kHeaderShape};
  shapes.insert(shapes.end(), own.parameters.begin(), own.parameters.end());
  if (offered.id != own.id || offered.parameterCount != shapes.size()) return false;
  if (offered.location != 1 || offered.synchronous != 1 || offered.handler != nullptr) return false;

  shapes.resize(kMgmtMaxParameters, {0, kIn});
  for (size_t i = 0; i < shapes.size(); ++i) {
    if (offered.parameterSizes[i] != shapes[i].size) return false;
    if (static_cast<uint32_t>(offered.parameterDirections[i]) != shapes[i].direction) return false;
  }
  return true;
}

bool matches(const MgmtSignature& offered) {
  const auto& own = callbackTable();
  return offered.version == 0x02000104 && std::strcmp(offered.name, "tmfc-mgmt") == 0 &&
         std::strcmp(offered.vendor, "CRV") == 0 &&
         std::equal(offered.callbacks, offered.callbacks + offered.callbackCount, own.begin(), own.end(),
                    [](const auto& row, const auto& shape) { return matches(row, shape); });
}

/// A parameter on its way through the kernel: copied in and out as its direction says, always at its full size.
class Crossing {
 public:
  Crossing(void* pointer, ParameterShape shape) : direction_(shape.direction), callers_(pointer, shape.size) {
    if (direction_ == kVector) {
      const auto* vector = static_cast<const MgmtVector*>(pointer);
      callers_ = Memory(vector->data, vector->length);
    }
    kernels_ = direction_ == kOut ? Data(callers_.size()) : callers_.bytes(0, callers_.size());
  }

  Memory memory() { return kernels_; }
  Data asSent() const { return direction_ == kOut ? Data() : kernels_; }
  void copyOut() const {
    if (direction_ != kIn) callers_.setBytes(0, kernels_);
  }

 private:
  Direction direction_;
  Memory callers_;
  Data kernels_;
};

Call recordOf(uint64_t id, const std::vector<Crossing>& crossings) {
  Call call{id, crossings.front().asSent(), {}};
  for (size_t i = 1; i < crossings.size(); ++i) call.buffers.push_back(crossings[i].asSent());
  return call;
}

Status serve(uint64_t id, const Request& request) try {
  const auto handler = handlers().find(id);
  if (handler == handlers().end()) return kNotServed;
  if (handler->second.forHost != nullptr) return handler->second.forHost(request);
  Port* const port = host().portAt(request.word(0));
  return port != nullptr ? handler->second.forPort(*port, request) : kNoSuchBoard;
} catch (const Malformed&) {
  return kMalformedRequest;
}

}  // namespace

Serves::Serves(std::initializer_list<Entry> entries) {
  for (const Entry& entry : entries) {
    if (!handlers().emplace(entry.id, entry).second) throw std::logic_error("a callback is served twice");
  }
}

Driver& driver() {
  const auto lock = host().lockOwnState();
  return host().part<Driver>();
}

int Driver::open(const MgmtSignature& signature, MgmtHandle& handle) {
  const auto lock = host().lockOwnState();
  if (!loaded) return ENODEV;
  if (!matches(signature)) return EPROTO;
  handle = handles_.emplace_back(reinterpret_cast<MgmtHandle>(++registrations));
  return 0;
}

int Driver::close(MgmtHandle handle) {
  const auto lock = host().lockOwnState();
  return std::erase(handles_, handle) != 0 ? 0 : EBADF;
}

bool Driver::isOpen(MgmtHandle handle) const {
  const auto lock = host().lockOwnState();
  return loaded && std::count(handles_.begin(), handles_.end(), handle) != 0;
}

int Driver::invoke(MgmtHandle handle, uint64_t id, std::span<void* const> parameters) {
  if (!isOpen(handle)) return EBADF;
  const CallbackShape* const shape = shapeOf(id);
  if (shape == nullptr || parameters.size() != 1 + shape->parameters.size()) return EINVAL;
  if (std::count(parameters.begin(), parameters.end(), nullptr) != 0) return EFAULT;

  std::vector<Crossing> crossings;
  crossings.reserve(parameters.size());
  Request request{crossings.emplace_back(parameters[0], kHeaderShape).memory(), {}};
  for (size_t i = 1; i < parameters.size(); ++i) {
    request.buffers.push_back(crossings.emplace_back(parameters[i], shape->parameters[i - 1]).memory());
  }

  runHooks(before_, id, request);
  spendLatency();
  {
    const auto lock = host().lock();
    if (recording) calls_.push_back(recordOf(id, crossings));
    const auto fault = faultFor(id, request);
    if (fault && fault->platformResult != 0) return fault->platformResult;
    request.setWord(kStatusWord, fault ? fault->status : serve(id, request));
  }
  runHooks(after_, id, request);

  for (const Crossing& crossing : crossings) crossing.copyOut();
  return 0;
}

void Driver::spendLatency() const {
  if (latency.count() == 0) return;
  const auto end = std::chrono::steady_clock::now() + latency;
  if (sleeps) std::this_thread::sleep_until(end);
  // A sleep overshoots a few microseconds many times over.
  while (std::chrono::steady_clock::now() < end) {
  }
}

void Driver::runHooks(const Hooks& hooks, uint64_t id, const Request& request) {
  auto lock = host().lockOwnState();
  const Hooks snapshot = hooks;
  lock.unlock();
  for (const auto& [callback, hook] : snapshot) {
    if (callback == id) hook(request);
  }
}

std::optional<Fault> Driver::faultFor(uint64_t id, const Request& request) {
  const Fault* const due = takeDueFault(faults_, [&](const Fault& fault) {
    return fault.callback.value_or(id) == id && (!fault.when || fault.when(request));
  });
  return due != nullptr ? std::optional(*due) : std::nullopt;
}

void Driver::fail(Fault fault) {
  const auto lock = host().lockOwnState();
  faults_.push_back(std::move(fault));
}

void Driver::clearFaults() {
  const auto lock = host().lockOwnState();
  faults_.clear();
}

void Driver::before(uint64_t callback, Hook hook) {
  const auto lock = host().lockOwnState();
  before_.emplace_back(callback, std::move(hook));
}

void Driver::after(uint64_t callback, Hook hook) {
  const auto lock = host().lockOwnState();
  after_.emplace_back(callback, std::move(hook));
}

std::vector<Call> Driver::calls() {
  const auto lock = host().lockOwnState();
  return calls_;
}

std::vector<Call> Driver::calls(uint64_t callback) {
  const auto lock = host().lockOwnState();
  std::vector<Call> chosen;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(chosen),
               [callback](const Call& call) { return call.id == callback; });
  return chosen;
}

std::vector<uint64_t> Driver::callIds() {
  const auto lock = host().lockOwnState();
  std::vector<uint64_t> ids;
  for (const Call& call : calls_) ids.push_back(call.id);
  return ids;
}

void Driver::forgetCalls() {
  const auto lock = host().lockOwnState();
  calls_.clear();
}

}  // namespace sim
