#include <cstdlib>
#include <cstring>

#include "support/failing_allocations.h"

// On malloc, so that whatever allocator the program runs with, a sanitizer's too, owns the memory that free takes
// back; asking the loader for the next calloc would allocate inside the lookup.
extern "C" void* calloc(size_t count, size_t size) {
  size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total) || test::refusesAllocation(total)) return nullptr;
  void* memory = std::malloc(total != 0 ? total : 1);
  return memory != nullptr ? std::memset(memory, 0, total) : nullptr;
}
