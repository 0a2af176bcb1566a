// What libhlk expects of the host's management user library, libvmkmgmt.
#pragma once

#include <cstddef>
#include <cstdint>

enum class MgmtDirection : uint32_t { In = 0, Out = 1, InOut = 2, Vector = 4 };

inline constexpr uint32_t kMgmtServedByKernel = 1;
inline constexpr size_t kMgmtMaxParameters = 4;

struct MgmtCallbackInfo {
  uint32_t location;
  uint32_t reserved0;
  void* handler;
  uint8_t synchronous;
  uint8_t parameterCount;
  uint16_t reserved1;
  uint32_t parameterSizes[kMgmtMaxParameters];
  MgmtDirection parameterDirections[kMgmtMaxParameters];
  uint32_t reserved2;
  uint64_t id;
};
static_assert(sizeof(MgmtCallbackInfo) == 64 && offsetof(MgmtCallbackInfo, parameterSizes) == 20);

struct MgmtSignature {
  uint32_t version;
  char name[32];
  char vendor[32];
  uint32_t callbackCount;
  const MgmtCallbackInfo* callbacks;
};
static_assert(sizeof(MgmtSignature) == 80 && offsetof(MgmtSignature, callbacks) == 72);

/// What a parameter of direction Vector points to.
struct MgmtVector {
  uint64_t length;
  void* data;
};

using MgmtHandle = struct MgmtSession*;

extern "C" {

/// Registers a signature, which must equal the driver's. Returns 0 and a handle on success.
int vmk_MgmtUserInit(const MgmtSignature* signature, uint64_t cookie, MgmtHandle* handle);

/// Runs a callback with one pointer per parameter. Returns 0 when it ran, whatever the driver made of it.
int vmk_MgmtUserCallbackInvokeInt(MgmtHandle handle, uint64_t instance, uint64_t callback, uint32_t parameterCount,
                                  ...);

int vmk_MgmtUserDestroy(MgmtHandle handle);
}
