/*
 * Passes the C calls of the management library on to the simulated driver.
 */
#include "platform/vmkmgmt.h"

#include <array>
#include <cerrno>
#include <cstdarg>

#include "sim/driver/driver.h"

int vmk_MgmtUserInit(const MgmtSignature* signature, uint64_t /*cookie*/, MgmtHandle* handle) {
  return sim::driver().open(*signature, *handle);
}

int vmk_MgmtUserCallbackInvokeInt(MgmtHandle handle, uint64_t instance, uint64_t callback, uint32_t parameterCount,
                                  ...) {
  // The count is checked before the arguments are read, because it bounds the array below.
  if (instance != 0 || parameterCount > kMgmtMaxParameters) return EINVAL;
  std::array<void*, kMgmtMaxParameters> parameters{};
  va_list pointers;
  va_start(pointers, parameterCount);
  // Variadic arguments carry no type, so each one must have been passed as a pointer.
  for (uint32_t i = 0; i < parameterCount; ++i) parameters[i] = va_arg(pointers, void*);
  va_end(pointers);
  return sim::driver().invoke(handle, callback, {parameters.data(), parameterCount});
}

int vmk_MgmtUserDestroy(MgmtHandle handle) { return sim::driver().close(handle); }
