// The shared library as it ships, unloaded by an agent that has not stopped anything.
#include <dlfcn.h>
#include <hbarm/diagnostics.h>
#include <hbarm/library.h>
#include <hbarm/oob.h>
#include <hbarm/wwn_management.h>

#include <csignal>
#include <thread>

#include "holdings.h"
#include "sim/traffic/loopback.h"
#include "support/host_test.h"
#include "support/test_time.h"

#define LOADED(function) reinterpret_cast<decltype(&(function))>(dlsym(library, #function))

namespace test {
namespace {

class Unload : public HostTest {
 protected:
  void load() {
    library = dlopen("libhbarm.so", RTLD_LAZY);
    ASSERT_NE(library, nullptr) << dlerror();
    ASSERT_EQ(LOADED(LRM_InitLib)(), 0u);
  }

  void unload() {
    void* const hbaApi = dlopen("libHBAAPI.so.2", RTLD_LAZY | RTLD_NOLOAD);
    ASSERT_EQ(dlclose(library), 0);
    ASSERT_EQ(dlopen("libhbarm.so", RTLD_LAZY | RTLD_NOLOAD), nullptr);

    // libhbarm never frees the HBA API, which the agent may be using too. Its lists are the agent's to give back.
    library = hbaApi;
    LOADED(HBA_FreeLibrary)();
    dlclose(hbaApi);
  }

  void startEndlessLoopback() {
    uint32_t handle = 0;
    ASSERT_EQ(LOADED(LRM_DiagLoopBackTestV2)(nameOf(brevik), 1, 100'000, 0, &handle, 1, nullptr), 0u);
  }

  void startNameWorkers() {
    uint32_t capability = 0;
    ASSERT_EQ(LOADED(LRM_GetWWNCapability)(nameOf(brevik), &capability), 0u);
  }

  void connectToOwnServer() {
    const auto ignore = [](void*, uint32_t, uint32_t, uint32_t) { return 0u; };
    uint32_t status = 99;
    LOADED(OOB_RegisterForCTEventsFunc)(0, 0, ignore, 0, &status);
    ASSERT_EQ(status, 0u);
    ASSERT_EQ(LOADED(OOB_CvnOBTcpSockInit)(), 0u);
    uint32_t connection = 0;
    ASSERT_EQ(LOADED(OOB_CvnOBTcpSockOpenRemoteHost)(&connection, 0, 0, {.address = {127, 0, 0, 1}, .port = 23333}),
              0u);
  }

  sim::Port& brevik = useOnly(sim::brevikG6());
  void* library = nullptr;
};

TEST_F(Unload, EndsTheRunningTest) {
  const sim::Loopback& loopback = brevik.part<sim::Loopback>();
  ASSERT_NO_FATAL_FAILURE(load());
  startEndlessLoopback();
  ASSERT_TRUE(eventually([&] {
    const auto lock = host.lock();
    return loopback.framesLooped != 0;
  }));
  unload();
  EXPECT_FALSE(loopback.mode);
}

// The handlers' code goes away with the library, so the signals must not reach it afterwards.
TEST_F(Unload, LeavesTheSignalsItHandledHarmless) {
  ASSERT_NO_FATAL_FAILURE(load());
  startNameWorkers();
  connectToOwnServer();
  unload();
  for (const int signal : {SIGALRM, SIGPIPE}) {
    SCOPED_TRACE(signal);
    struct sigaction now {};
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    EXPECT_EQ(raise(signal), 0);
  }
}

TEST_F(Unload, AHundredTimesLeavesNoThreadDescriptorOrDriverHandle) {
  driver.recording = false;
  shortenPausesBy(100);  // Or the idle workers spin.
  // Each of the logs is a descriptor.
  writeFile("/etc/cim/vorkad/rm.conf", "/ LOG_MODE=0xFFFFFFFF\n");
  writeFile("/scratch/libhlk.conf", "mask 0\n");
  // A sanitizer starts a thread of its own beside the first.
  size_t threads = 0;
  std::thread([&threads] { threads = threadCount() - 1; }).join();
  // The simulated adapters keep the host's record of them open, as a driver keeps its device, from their first use on.
  host.lock().unlock();
  const auto files = openFiles();

  for (int round = 0; round < 100 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(load());
    startEndlessLoopback();
    startNameWorkers();
    connectToOwnServer();
    if (round % 2 != 0) LOADED(LRM_ExitLib)();
    unload();

    EXPECT_TRUE(eventually([&] { return threadCount() == threads; })) << threadCount();
    EXPECT_EQ(openFiles(), files);
    EXPECT_EQ(driver.openHandles(), 0u);
  }
}

}  // namespace
}  // namespace test
