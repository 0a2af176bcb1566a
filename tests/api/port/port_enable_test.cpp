/*
 * Checks switching a port off and on, and several smaller port queries. A change is followed
 * through three views: the outcome the call returns, the link-enable byte stored in flash and the
 * physical state in the port attributes. The refusal tests also look at the outcome, since it
 * tells whether a call gave up before or after writing it.
 */
#include <hbarm/adapter_state.h>
#include <hbarm/attributes.h>
#include <hbarm/port_link.h>
#include <hbarm/port_statistics.h>

#include "runtime/registry/adapter_locks.h"
#include "sim/driver/link.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/link/link_engine.h"
#include "sim/firmware/settings.h"
#include "support/attribute_lists.h"
#include "support/library_test.h"

namespace test {
namespace {

class PortEnable : public LibraryTest {
 protected:
  /// The status and the outcome.
  std::pair<RM_STATUS, int> setEnabled(uint32_t board, uint8_t enable) {
    // 99 is none of the outcomes expected from a call that gets as far as reporting one, so
    // finding it afterwards means that the output was left alone.
    uint8_t outcome = 99;
    const RM_STATUS status = LRM_SetPortEnabled(wwpn(board), enable, &outcome);
    return {status, outcome};
  }

  uint32_t physicalState(uint32_t board) { return Attributes(LRM_GetPortAttributes, wwpn(board)).u32(802); }
  // The enable flag is byte 350 of flash region 23; at() throws if the region is shorter.
  uint8_t storedLinkEnable(uint32_t board) { return port(board).part<sim::Regions>()[23].at(350); }
  size_t resets(uint32_t board) { return port(board).part<sim::Resets>().modes.size(); }
};

TEST_F(PortEnable, ADisabledPortStaysDownUntilEnablingResetsIt) {
  EXPECT_EQ(setEnabled(kBrevik, 1), std::pair(0u, 0));
  EXPECT_EQ(setEnabled(kBrevik, 0), std::pair(0u, 5));
  EXPECT_EQ(storedLinkEnable(kBrevik), 0);
  EXPECT_EQ(physicalState(kBrevik), 20u);
  // Asking for the state the port already has succeeds with outcome 0, in either direction.
  EXPECT_EQ(setEnabled(kBrevik, 0), std::pair(0u, 0));

  EXPECT_EQ(setEnabled(kBrevik, 1), std::pair(0u, 1));
  EXPECT_EQ(resets(kBrevik), 0u);

  setEnabled(kBrevik, 0);
  // A reset while disabled moves the physical state from 20 to 22. Enabling from 20 needed no
  // reset; from 22 the count ends at 2, this call's reset included.
  sim::reset(port(kBrevik), 0);
  EXPECT_EQ(physicalState(kBrevik), 22u);
  EXPECT_EQ(setEnabled(kBrevik, 1), std::pair(0u, 1));
  EXPECT_EQ(resets(kBrevik), 2u);
  EXPECT_EQ(storedLinkEnable(kBrevik), 1);
  EXPECT_TRUE(port(kBrevik).linkUp());
}

TEST_F(PortEnable, RefusalsLeaveThePortUp) {
  port(kFennix).part<sim::PortSettings>().bootConfig = 1;
  EXPECT_EQ(setEnabled(kFennix, 0), std::pair(221u, 0));

  port(kBrevik).driverFeatures &= ~uint64_t{0x400};
  EXPECT_EQ(setEnabled(kBrevik, 0), std::pair(2u, 0));

  sim::AdapterModel mezzanine = sim::olderAdapter(0xE100);
  mezzanine.subsystemVendorId = 0x5A21;
  mezzanine.subsystemId = 0x323A;
  restartWith(mezzanine);
  // This board is refused before the outcome is written, so 99 remains. The two refusals above had
  // already set it to 0.
  EXPECT_EQ(setEnabled(0, 0), std::pair(2u, 99));
}

TEST_F(PortEnable, AConvergedFunctionDoesNotTellWhetherItBoots) {
  restartWith(sim::dravonFcoe());
  uint8_t enabled = 99;
  EXPECT_EQ(CRM_isBootEnabled(wwpn(0), &enabled), 2u);
  EXPECT_EQ(enabled, 99);
}

TEST_F(PortEnable, TheLinkStateIsTheDriversUnlessItCannotBeRead) {
  port(kBrevik).part<sim::Link>().state = 6;
  uint8_t state = 99;
  ASSERT_EQ(CRM_GetLinkInfo(kBrevik, &state), 0u);
  EXPECT_EQ(state, 6);
  // When the driver query fails, the call returns 1 and does not touch the caller's state.
  driver.fail({.callback = 138});
  state = 99;
  EXPECT_EQ(CRM_GetLinkInfo(kBrevik, &state), 1u);
  EXPECT_EQ(state, 99);
}

TEST_F(PortEnable, UnreadableDriverInformationIsNoSuccess) {
  // The attribute lists before it need the driver too; only the lock's own log line marks the moment.
  setLogMode(0x1000);
  // The condition is checked on each matching request. It lets the earlier ones through and starts
  // failing them once the lock's line is in the log, which is why log mode 0x1000 must be set
  // first.
  driver.fail({.callback = 128, .when = [](const sim::Request&) {
                 return logText().find("CRM_SetPortEnabled: calling acquire") != std::string::npos;
               }});
  EXPECT_EQ(setEnabled(kBrevik, 0), std::pair(12u, 0));
  // Taking the lock again shows that the failed call gave it back.
  EXPECT_TRUE(hbarm::PortLock(kBrevik));
}

TEST_F(PortEnable, CountersClearAndPciSpaceReadsBack) {
  EXPECT_EQ(LRM_ResetPortStatistics(wwpn(kBrevik)), 0u);
  EXPECT_THAT(port(kBrevik).part<sim::LinkCounters>().status, Each(0));
  EXPECT_EQ(LRM_ResetPortStatistics(kNoSuchPort), 3u);
  EXPECT_EQ(LRM_Clear10GBaseTCounter(wwpn(kBrevik)), 2u);

  sim::Data bytes(64);
  EXPECT_EQ(LRM_GetPCIConfigInfo(wwpn(kFennix), bytes.data(), 64, 0x40, 64), 0u);
  // The 64 bytes requested from offset 0x40 must equal the same stretch of the simulated PCI
  // space.
  EXPECT_EQ(bytes, port(kFennix).part<sim::PciSpace>().memory().bytes(0x40, 64));
}

}  // namespace
}  // namespace test
