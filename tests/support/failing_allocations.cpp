#include "support/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace test {
namespace {

// Plain data: it is read by allocations while a thread starts and ends.
struct Refusal {
  bool armed;
  bool everySize;
  size_t size;
  size_t passes;
  size_t failures;
};
thread_local Refusal refusal;

}  // namespace

bool refusesAllocation(size_t size) {
  if (!refusal.armed || (!refusal.everySize && size != refusal.size)) return false;
  if (refusal.passes != 0) {
    --refusal.passes;
    return false;
  }
  ++refusal.failures;
  return true;
}

FailingAllocations::FailingAllocations(AllocationsToFail which) {
  refusal = {
      .armed = true, .everySize = !which.size, .size = which.size.value_or(0), .passes = which.after, .failures = 0};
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
