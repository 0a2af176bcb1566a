#pragma once

#include <hbarm/library.h>

#include <string>

#include "runtime/log.h"
#include "support/host_files.h"
#include "support/host_test.h"

namespace test {

/// A name that no port has.
inline const HBA_NAME kNoSuchPort = sim::toSnia(0x10000000DEADBEEF);

/// The default host with LRM_InitLib done. Board numbers are the driver's instances: kUlmar, kBrevik, kFennix.
class LibraryTest : public HostTest {
 protected:
  void SetUp() override { ASSERT_EQ(restart(), 0u); }

  /// Call it after changing what start-up reads: adapters, names, VPD, the INI file, cached features. The driver's
  /// record starts afresh behind it.
  RM_STATUS restart() {
    LRM_ExitLib();
    const RM_STATUS status = LRM_InitLib();
    driver.forgetCalls();
    return status;
  }

  /// Starts again with this as the host's only adapter, and returns its first port: board 0.
  sim::Port& restartWith(const sim::AdapterModel& model) {
    sim::Port& first = useOnly(model);
    EXPECT_EQ(restart(), 0u);
    return first;
  }

  HBA_NAME wwpn(uint32_t instance) { return nameOf(port(instance)); }

  static void setLogMode(uint32_t bits) { hbarm::Options.LOG_MODE = bits; }

  /// The process log so far.
  static std::string logText() { return readFile("/proc/self/fd/" + std::to_string(fileno(hbarm::LogFp))); }
};

}  // namespace test
