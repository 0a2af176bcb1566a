#include "support/failing_allocations.h"

#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace test {
namespace {

// Plain data: it is read by allocations while a thread starts and ends.
struct Refusal {
  bool armed;
  bool everySize;
  size_t size;
  size_t passes;
  size_t failures;
  bool simulatorPasses;
};
thread_local Refusal refusal;

/// The simulated host's libraries, by their file names.
constexpr std::array<std::string_view, 5> kSimulator = {"libsimhost.so", "libvmkmgmt.so", "libsimhba.so",
                                                        "libkeyward.so", "libkeyward_without_shred.so"};

/// Where the code of the simulated host's own libraries lies in this process, which links them or loads them.
using CodeRanges = std::vector<std::pair<uintptr_t, uintptr_t>>;

CodeRanges findSimulatorCode() {
  CodeRanges ranges;
  dl_iterate_phdr(
      [](dl_phdr_info* object, size_t /*size*/, void* into) {
        const std::string_view path = object->dlpi_name;
        const std::string_view name = path.substr(path.rfind('/') + 1);
        if (std::find(kSimulator.begin(), kSimulator.end(), name) == kSimulator.end()) return 0;
        for (const auto& segment : std::span(object->dlpi_phdr, object->dlpi_phnum)) {
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
          static_cast<CodeRanges*>(into)->emplace_back(begin, begin + segment.p_memsz);
        }
        return 0;
      },
      &ranges);
  return ranges;
}

/// How many libraries the process has loaded and unloaded so far.
using LoadCount = std::pair<unsigned long long, unsigned long long>;

LoadCount loadCount() {
  LoadCount count;
  dl_iterate_phdr(
      [](dl_phdr_info* object, size_t /*size*/, void* into) {
        *static_cast<LoadCount*>(into) = {object->dlpi_adds, object->dlpi_subs};
        return 1;
      },
      &count);
  return count;
}

/// Set while the support finds the simulator's code, whose own allocations pass.
thread_local bool finding = false;

/// Found anew whenever a library has been loaded or unloaded since, as the key-manager client is while a test runs:
/// its code would be counted as the libraries' otherwise, or another's code, loaded where it was, as the simulator's.
class SimulatorCode {
 public:
  /// Whether any of `addresses` lies in it.
  bool holdsAny(std::span<void* const> addresses) {
    const std::lock_guard held(guard_);
    if (const LoadCount now = loadCount(); now != seen_) {
      finding = true;
      ranges_ = findSimulatorCode();
      finding = false;
      seen_ = now;
    }
    return std::any_of(addresses.begin(), addresses.end(), [&](void* pointer) {
      const auto address = reinterpret_cast<uintptr_t>(pointer);
      return std::any_of(ranges_.begin(), ranges_.end(),
                         [&](const auto& range) { return range.first <= address && address < range.second; });
    });
  }

 private:
  std::mutex guard_;
  LoadCount seen_{};
  CodeRanges ranges_;
};

SimulatorCode& simulatorCode() {
  static SimulatorCode code;
  return code;
}

/// Whether a function of the simulated host's libraries stands among the callers.
bool madeBySimulator() {
  constexpr int kDeepest = 64;
  std::array<void*, kDeepest> callers{};
  const int depth = backtrace(callers.data(), kDeepest);
  return simulatorCode().holdsAny(std::span(callers).first(static_cast<size_t>(depth)));
}

/// Before an allocation may fail: the first walk of a stack allocates, and so does the first finding of the code.
void prepareWalks() {
  std::array<void*, 1> caller{};
  finding = true;
  backtrace(caller.data(), 1);
  finding = false;
  simulatorCode().holdsAny({});
}

}  // namespace

bool refusesAllocation(size_t size) {
  if (!refusal.armed || finding || (!refusal.everySize && size != refusal.size)) return false;
  if (refusal.simulatorPasses && madeBySimulator()) return false;
  if (refusal.passes != 0) {
    --refusal.passes;
    return false;
  }
  ++refusal.failures;
  return true;
}

FailingAllocations::FailingAllocations(AllocationsToFail which) {
  if (!which.simulatorToo) prepareWalks();
  refusal = {.armed = true,
             .everySize = !which.size,
             .size = which.size.value_or(0),
             .passes = which.after,
             .failures = 0,
             .simulatorPasses = !which.simulatorToo};
}

FailingAllocations::~FailingAllocations() { refusal.armed = false; }

size_t FailingAllocations::failures() const { return refusal.failures; }

}  // namespace test

void* operator new(size_t size) {
  void* memory = test::refusesAllocation(size) ? nullptr : std::malloc(size != 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void* operator new[](size_t size) { return operator new(size); }

void* operator new(size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return test::refusesAllocation(size) ? nullptr : std::malloc(size != 0 ? size : 1);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*unused*/) noexcept { std::free(memory); }
