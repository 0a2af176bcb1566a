/*
 * Counts what a thread takes from the heap and gives back, by defining malloc, calloc, realloc and
 * free in front of the C library's own. heapUseOf sets a thread-local pointer while its action
 * runs, and the allocation functions keep count only while it is set. The driver invocation is
 * wrapped too, and clears the pointer until the real function has returned.
 */
#include "bench/heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <utility>

#include "platform/vmkmgmt.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace bench {
namespace {

thread_local HeapUse* watched;

void* noteTaken(void* block) {
  if (watched == nullptr || block == nullptr) return block;
  ++watched->allocations;
  // The usable size may exceed the size asked for, but it is the one figure that can be read again
  // when the block is freed.
  watched->held += static_cast<std::ptrdiff_t>(malloc_usable_size(block));
  watched->peak = std::max(watched->peak, watched->held);
  return block;
}

void* noteGiven(void* block) {
  // Freeing a block that was allocated before the watch began takes held below zero.
  if (watched != nullptr) watched->held -= static_cast<std::ptrdiff_t>(malloc_usable_size(block));
  return block;
}

}  // namespace

// Calls must not nest: the inner one would leave watched null for the rest of the outer action.
HeapUse heapUseOf(const std::function<void()>& action) {
  HeapUse use;
  watched = &use;
  action();
  watched = nullptr;
  return use;
}

}  // namespace bench

void* malloc(size_t size) noexcept { return bench::noteTaken(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) noexcept { return bench::noteTaken(__libc_calloc(count, size)); }
// The old block's size has to be read before __libc_realloc, which may free it.
void* realloc(void* block, size_t size) noexcept {
  return bench::noteTaken(__libc_realloc(bench::noteGiven(block), size));
}
void free(void* block) noexcept { __libc_free(bench::noteGiven(block)); }

int vmk_MgmtUserCallbackInvokeInt(MgmtHandle handle, uint64_t instance, uint64_t callback, uint32_t count, ...) {
  std::array<void*, kMgmtMaxParameters> parameters{};
  va_list pointers;
  va_start(pointers, count);
  std::generate_n(parameters.begin(), std::min<size_t>(count, parameters.size()),
                  [&] { return va_arg(pointers, void*); });
  va_end(pointers);

  bench::HeapUse* const use = std::exchange(bench::watched, nullptr);
  // Looked up once, and after watched is cleared, so that nothing dlsym allocates is counted.
  static auto* const invoke = reinterpret_cast<decltype(&vmk_MgmtUserCallbackInvokeInt)>(dlsym(RTLD_NEXT, __func__));
  const int result =
      invoke(handle, instance, callback, count, parameters[0], parameters[1], parameters[2], parameters[3]);
  bench::watched = use;
  return result;
}
