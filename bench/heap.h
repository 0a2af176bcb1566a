// The libraries' use of the heap. What the simulated driver allocates while it serves a call is left out.
#pragma once

#include <cstddef>
#include <functional>

namespace bench {

struct HeapUse {
  size_t allocations = 0;
  std::ptrdiff_t held = 0;  ///< Bytes, at the end.
  std::ptrdiff_t peak = 0;
};

/// Of this thread, while it runs `action`.
HeapUse heapUseOf(const std::function<void()>& action);

}  // namespace bench
