#include "support/failing_allocations.h"

#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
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

/// Found first before an allocation may fail, since finding it allocates, and so does the first walk of a stack.
const CodeRanges& simulatorCode() {
  static const CodeRanges found = [] {
    std::array<void*, 1> caller{};
    backtrace(caller.data(), 1);
    return findSimulatorCode();
  }();
  return found;
}

/// Whether a function of the simulated host's libraries stands among the callers.
bool madeBySimulator() {
  constexpr int kDeepest = 64;
  std::array<void*, kDeepest> callers{};
  const int depth = backtrace(callers.data(), kDeepest);
  return std::any_of(callers.begin(), callers.begin() + depth, [](void* caller) {
    const auto address = reinterpret_cast<uintptr_t>(caller);
    return std::any_of(simulatorCode().begin(), simulatorCode().end(),
                       [&](const auto& range) { return range.first <= address && address < range.second; });
  });
}

}  // namespace

bool refusesAllocation(size_t size) {
  if (!refusal.armed || (!refusal.everySize && size != refusal.size)) return false;
  if (refusal.simulatorPasses && madeBySimulator()) return false;
  if (refusal.passes != 0) {
    --refusal.passes;
    return false;
  }
  ++refusal.failures;
  return true;
}

FailingAllocations::FailingAllocations(AllocationsToFail which) {
  if (!which.simulatorToo) simulatorCode();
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
