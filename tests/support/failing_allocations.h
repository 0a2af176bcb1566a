// Allocations that fail on demand, for a program that links test_failing_allocations: it replaces operator new for the
// whole program, and test_failing_calloc calloc too. Outside a FailingAllocations they allocate as usual.
#pragma once

#include <cstddef>
#include <optional>

namespace test {

struct AllocationsToFail {
  std::optional<size_t> size;  ///< None: of any size.
  size_t after = 0;            ///< So many pass first.
  /// False: those that the simulated host's own code makes pass, and are not counted. Its driver, adapters and
  /// services answer the libraries through C calls, which throw nothing, and their memory is not the libraries' to run
  /// out of; most of what a call on the simulated host allocates is theirs. Each allocation then walks its stack. The
  /// parts that a program links under WORKING are in the program, and count.
  bool simulatorToo = true;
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
