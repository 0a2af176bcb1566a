/*
 * Switches boot support on and off on simulated boards and compares the returned status with the
 * state left in the simulation. On the older boards that state is flash region 4; on the Brevik
 * port it is the boot configuration plus one descriptor byte of the adapter's profile. Switching
 * off and on again, or on and off, has to end at the factory state saved beforehand.
 */
#include <hbarm/boot_switches.h>

#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/settings.h"
#include "sim/firmware/sli_config.h"
#include "support/library_test.h"

namespace test {
namespace {

using BootSwitches = LibraryTest;

TEST_F(BootSwitches, AnOlderBoardWakesUpWithItsBootBiosOrWithout) {
  for (const uint16_t deviceId : {0xF900, 0xF100}) {
    sim::Port& board = restartWith(sim::olderAdapter(deviceId));
    auto& regions = board.part<sim::Regions>();
    const sim::Data factory = regions[4];
    EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 1), 0u);
    EXPECT_THAT(regions.writes, IsEmpty());

    sim::Data switchedOff = factory;
    // Off clears the eight bytes from offset 12 and leaves the rest of the region alone.
    sim::Memory(switchedOff).setLe64(12, 0);
    EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 0), 0u);
    EXPECT_EQ(regions[4], switchedOff);
    EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 1), 0u);
    EXPECT_EQ(regions[4], factory);
  }
}

TEST_F(BootSwitches, EachFailureOnAnOlderBoardHasItsOwnStatus) {
  sim::Port& board = restartWith(sim::olderAdapter(0xF900));
  auto& regions = board.part<sim::Regions>();
  // Read before the switch-off, which zeroes it; the removal below needs it to find the load list.
  const uint32_t bootBios = sim::Memory(regions[4]).le32(12);
  ASSERT_EQ(LRM_SetBootBiosState(nameOf(board), 0), 0u);

  regions.writeStatus = sim::kMailboxFailed;
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 0), 152u);
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 1), 153u);
  // The write failure stays set, so 155 shows that the list is looked up before the write, and 154
  // that the region is needed before the list.
  board.part<sim::LoadLists>().remove(bootBios);
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 1), 155u);
  regions.remove(4);
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(board), 1), 154u);
  EXPECT_EQ(LRM_SetBootBiosState(kNoSuchPort, 1), 3u);
}

TEST_F(BootSwitches, ABrevikPortChangesItsBootConfigurationAndItsRom) {
  sim::Port& brevik = port(kBrevik + 1);
  const auto state = [&brevik] {
    return std::pair(brevik.part<sim::PortSettings>().bootConfig,
                     brevik.adapter.part<sim::Profile>().descriptors[1][23]);
  };
  const auto factory = state();
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(brevik), 1), 0u);
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(brevik), 1), 0u);
  EXPECT_THAT(state(), testing::Pair(1, 0xA0));
  // Two calls, one command: a port already on is not sent another.
  EXPECT_THAT(brevik.part<sim::SliConfig>().received(0x43), SizeIs(1));
  EXPECT_EQ(LRM_SetBootBiosState(nameOf(brevik), 0), 0u);
  EXPECT_EQ(state(), factory);

  driver.forgetCalls();
  EXPECT_EQ(LRM_SetNetbootParams(nameOf(brevik), 1, "PXE"), 0u);
  EXPECT_THAT(driver.calls(), IsEmpty());
}

}  // namespace
}  // namespace test
