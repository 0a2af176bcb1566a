// Many callers on the same ports. The processes share the adapters, the ports' locks, the settings, the logs and the
// dump directory.
#include <hbarm/attributes.h>
#include <hbarm/boot_params.h>
#include <hbarm/boot_switches.h>
#include <hbarm/diag_queries.h>
#include <hbarm/diagnostics.h>
#include <hbarm/driver_params.h>
#include <hbarm/features.h>
#include <hbarm/firmware_params.h>
#include <hbarm/transceiver.h>
#include <hbarm/vpd.h>
#include <hbarm/wwn_management.h>

#include <array>
#include <latch>
#include <list>
#include <thread>

#include "dump/dump_test.h"
#include "support/child_process.h"
#include "support/converged_test.h"

namespace test {
namespace {

// The host has 24 callers in all, three processes of eight threads, for four Fibre Channel ports
// and a few fixed converged ones.
constexpr size_t kProcesses = 3;
constexpr size_t kThreads = 8;

// One call that a thread makes on a port, with the name that a failure is reported under. The
// plain function pointer takes named functions as well as lambdas, as long as these capture
// nothing.
struct Job {
  const char* name;
  RM_STATUS (*run)(HBA_NAME);
};

// Calls a list getter with a buffer of its own and returns nothing but the status. Element is
// deduced from the getter, so room counts elements: 80 for the driver parameters are 80 records,
// not 80 bytes. The getter receives the address of this function's copy of room, so whatever it
// stores there stays here.
template <class Element>
RM_STATUS readInto(RM_STATUS (*get)(HBA_NAME, Element*, uint32_t*), HBA_NAME port, uint32_t room) {
  std::vector<Element> buffer(room);
  return get(port, buffer.data(), &room);
}

// The lock covers the lookup alone and is released on return, before a job passes the name to the
// library.
HBA_NAME fcoe() {
  const auto lock = sim::host().lock();
  return nameOf(*sim::host().portAt(kFcoeBoard));
}

// Writes back just what it read, so that callers who interleave between the two calls still leave
// the same parameters behind.
RM_STATUS rewriteBootParameters(HBA_NAME port) {
  RM_BOOT_PARAMS_X86 parameters{};
  const RM_STATUS status = LRM_GetBootParamsX86(port, &parameters);
  return status != 0 ? status : LRM_SetBootParamsX86(port, &parameters);
}

/// Unlike the others, this call does not wait for a running test.
RM_STATUS switchBeaconOff(HBA_NAME port) {
  RM_STATUS status = 0;
  // Status 60 means that the port is busy, and the call is repeated until it gets another answer.
  // If none comes in time, 60 is returned and fails the job in work().
  eventually([&] { return (status = LRM_DiagBeacon(port, 2)) != 60; });
  return status;
}

RM_STATUS readFeatures(HBA_NAME port) {
  std::array<uint8_t, 512> answers{};
  return LRM_GetHBAFeatureList(port, answers.size(), answers.data());
}

RM_STATUS readProductData(HBA_NAME port) {
  std::array<uint8_t, 8192> data{};
  uint32_t size = data.size();
  return LRM_GetVPD(port, data.data(), &size);
}

RM_STATUS readTransceiver(HBA_NAME port) {
  RM_SFF_DATA data{};
  uint32_t size = sizeof data;
  return LRM_GetSffData(port, &data, &size);
}

RM_STATUS readNames(HBA_NAME port) {
  HBA_NAME portName{};
  HBA_NAME nodeName{};
  RM_WWN_STATUS detail = 0;
  return LRM_ReadWWN(port, RM_WWN_FACTORY, &portName, &nodeName, &detail);
}

// Starts a loopback test and polls its handle while the answer is 60. A failed call returns its
// own status; otherwise the result of the finished test decides, so a test that ran but failed
// fails the job too.
RM_STATUS runLoopback(HBA_NAME port) {
  uint32_t handle = 0;
  RM_STATUS status = LRM_DiagLoopBackTest(port, 1, 3, 0, &handle);
  if (status != 0) return status;
  rm_diag_results results{};
  EXPECT_TRUE(eventually([&] { return (status = LRM_DiagGetResults(port, handle, &results)) != 60; }));
  return status != 0 ? status : results.DiagStatus;
}

// Each caller sets the same directory, so the one read back is right even if another thread has
// set it in between.
RM_STATUS moveDumpDirectory(HBA_NAME port) {
  if (const RM_STATUS status = LRM_SetDumpDirectory(port, "store/dumps")) return status;
  char directory[256] = {};
  const RM_STATUS status = LRM_GetDumpDirectoryA(port, directory, sizeof directory);
  EXPECT_EQ(directory, kDumps);
  return status;
}

// Jobs whose lambda leaves its parameter unnamed ignore the port they are given and go to a fixed
// converged port, so there all threads meet whatever port work() picks. The order matters, as
// work() derives from it which jobs run side by side.
const Job kJobs[] = {
    {"adapter list", [](HBA_NAME port) { return readInto(LRM_GetHBAAttributes, port, 4096); }},
    {"driver parameter", [](HBA_NAME port) { return LRM_SetDriverParam(port, "lun-queue-depth=64", 0); }},
    {"loopback", runLoopback},
    {"port list", [](HBA_NAME port) { return readInto(LRM_GetPortAttributes, port, 4096); }},
    {"converged list", [](HBA_NAME) { return readInto(LRM_GetPortAttributes, kNic, 4096); }},
    {"dump", [](HBA_NAME port) { return LRM_GenerateDump(0, port); }},
    {"statistics", [](HBA_NAME port) { return readInto(LRM_GetPortStatistics, port, 4096); }},
    {"boot parameters", rewriteBootParameters},
    {"features", readFeatures},
    {"beacon", switchBeaconOff},
    {"driver parameters", [](HBA_NAME port) { return readInto(LRM_GetDriverParams, port, 80); }},
    {"network boot", [](HBA_NAME) { return LRM_SetNetbootParams(kNic, 1, "iBFT"); }},
    {"FCoE list", [](HBA_NAME) { return readInto(LRM_GetPortAttributes, fcoe(), 4096); }},
    {"FCoE sibling's list", [](HBA_NAME) { return readInto(LRM_GetPortAttributes, kSecondNic, 4096); }},
    {"FCoE parameters", [](HBA_NAME) { return readInto(LRM_GetDriverParams, fcoe(), 80); }},
    {"iSCSI list", [](HBA_NAME) { return readInto(LRM_GetHBAAttributes, kIscsi, 4096); }},
    {"converged features", [](HBA_NAME) { return readFeatures(kNic); }},
    {"product data", readProductData},
    {"dump directory", moveDumpDirectory},
    {"transceiver", readTransceiver},
    {"discovery list", [](HBA_NAME port) { return readInto(LRM_GetDiscoveryAttributes, port, 4096); }},
    {"names", readNames},
};

class Crowd : public HostTest, protected WithPropertyTree {
 protected:
  void SetUp() override {
    driver.recording = false;
    // The board has to be there before fcoe() looks up its port for the next line.
    host.add(sim::dravonFcoe());
    controller["PortDiscoveryAndConfiguration1/FCoEWWPN"].value = hbarm::wwnText(fcoe());
    // The processes must not share the descriptors of their locks, so each starts the library for itself.
    ChildProcess installation([] {
      const RM_STATUS status = LRM_InitLib();
      chooseDumpDirectory();
      return static_cast<int>(status);
    });
    // The installation ends before any agent starts, so all of them find the dump directory
    // already chosen. A failed LRM_InitLib shows up here as the exit status.
    ASSERT_EQ(installation.wait(), 0);
  }

  /// Two threads at a time keep the same order, and so meet in whatever is built at first use. The locks make callers
  /// wait, so every job must succeed whatever its neighbours do to the port.
  void work(size_t thread) const {
    const size_t pair = thread / 2;
    for (size_t step = 0; step < std::size(kJobs); ++step) {
      // Pairs start five jobs apart and wrap around the 22 jobs, so each thread runs every job
      // once. Threads 6 and 7 are pair 3: they begin at index 15, the iSCSI list, and reach index
      // 0 at step 7.
      const Job& job = kJobs[(step + 5 * pair) % std::size(kJobs)];
      // The port changes every second step: pair 3 has port 3 for steps 0 and 1, then port 0 for
      // steps 2 and 3.
      const size_t index = (pair + step / 2) % ports.size();
      EXPECT_EQ(job.run(ports[index]), 0u) << job.name << " on port " << index;
    }
  }

  // The body of one child process. Failed expectations in a child do not reach the parent's test
  // by themselves, so they are handed over as the exit status.
  int agent(uint32_t logMode) {
    EXPECT_EQ(LRM_InitLib(), 0u);
    // Set after the library has started and before the first thread exists, so no job sees it
    // change.
    hbarm::Options.LOG_MODE = logMode;
    std::latch start(kThreads);
    std::vector<std::jthread> threads;
    for (size_t thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([&, thread] {
        // No thread begins before all eight have arrived; otherwise the first could have built
        // everything before its partner came.
        start.arrive_and_wait();
        work(thread);
      });
    }
    // Destroying a jthread joins it. All jobs must be over before LRM_ExitLib, and before the
    // latch that the threads refer to goes out of scope.
    threads.clear();
    EXPECT_EQ(LRM_ExitLib(), 0u);
    return HasFailure() ? 1 : 0;
  }

  const std::array<HBA_NAME, 4> ports{nameOf(port(kUlmar)), nameOf(port(kBrevik)), nameOf(port(kBrevik + 1)),
                                      nameOf(port(kFennix))};
};

// A deadlock ends in the test's time limit, and a sanitizer's report in the exit status of the process.
TEST_F(Crowd, EightThreadsInEachOfThreeProcessesShareThePorts) {
  std::list<ChildProcess> agents;
  for (size_t process = 0; process < kProcesses; ++process) {
    agents.emplace_back([this, process] { return agent(process == 0 ? 0xFFFFFFFF : 0); });
  }
  // Waiting begins only after all processes have been started, so that they overlap.
  for (ChildProcess& process : agents) EXPECT_EQ(process.wait(), 0);
}

}  // namespace
}  // namespace test
