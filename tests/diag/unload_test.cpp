#include <dlfcn.h>
#include <hbarm/diagnostics.h>
#include <hbarm/library.h>

#include "sim/traffic/loopback.h"
#include "support/host_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using Unload = HostTest;

TEST_F(Unload, EndsTheRunningTestAndLeavesNoWorkerBehind) {
  void* library = dlopen("libhbarm.so", RTLD_LAZY);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto start = reinterpret_cast<decltype(&LRM_InitLib)>(dlsym(library, "LRM_InitLib"));
  const auto loop = reinterpret_cast<decltype(&LRM_DiagLoopBackTestV2)>(dlsym(library, "LRM_DiagLoopBackTestV2"));
  const sim::Loopback& loopback = port(kBrevik).part<sim::Loopback>();

  uint32_t handle = 0;
  ASSERT_EQ(start(), 0u);
  ASSERT_EQ(loop(nameOf(port(kBrevik)), 1, 100'000, 0, &handle, 1, nullptr), 0u);
  ASSERT_TRUE(eventually([&] {
    const auto lock = host.lock();
    return loopback.framesLooped != 0;
  }));

  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(dlopen("libhbarm.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);
  EXPECT_FALSE(loopback.mode);
  sleep(20);  // A worker that was left would wake up in code that is gone.
}

}  // namespace
}  // namespace test
