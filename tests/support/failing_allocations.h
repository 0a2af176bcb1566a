// Allocations that fail on demand, for a program that links test_failing_allocations: it replaces operator new for the
// whole program, and test_failing_calloc calloc too. Outside a FailingAllocations they allocate as usual.
#pragma once

#include <cstddef>
#include <optional>

namespace test {

struct AllocationsToFail {
  std::optional<size_t> size;  ///< None: of any size.
  size_t after = 0;            ///< So many pass first.
};

/// While one lives, allocations on its thread fail as `which` says: operator new throws std::bad_alloc, its nothrow
/// form and calloc answer null.
class FailingAllocations {
 public:
  explicit FailingAllocations(AllocationsToFail which = {});
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
  ~FailingAllocations();

  /// How many have failed so far, so that a test can tell that its allocation was asked for at all.
  size_t failures() const;
};

/// For the replacements: whether this allocation is to fail.
bool refusesAllocation(size_t size);

}  // namespace test
