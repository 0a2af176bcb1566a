/*
 * Checks reading and changing the trunk mode of an adapter. start() builds a host with a Brevik
 * adapter in front of a trunked Fennix one, and read() fetches the trunk information of board 2
 * into info. The tests then change the simulated records and compare named fields or raw bytes of
 * that structure.
 */
#include <hbarm/trunking.h>

#include "sim/firmware/identity.h"
#include "sim/firmware/link/trunks.h"
#include "sim/firmware/settings.h"
#include "sim/services/module.h"
#include "support/library_test.h"

namespace test {
namespace {

class Trunking : public LibraryTest {
 protected:
  /// Behind a Brevik adapter, whose ports must not be counted. Its first port is board 2.
  sim::Adapter& start(uint8_t links, uint8_t mode) {
    useOnly(sim::brevikG6());
    sim::Adapter& adapter = sim::addTrunkedFennix(host, links, mode);
    // The names must be set before the restart. They are why link numbers below run from 4 to 7
    // and not from 0.
    adapter.part<sim::Chip>().trunkLinkNames = "4567";
    restart();
    return adapter;
  }

  RM_STATUS read(uint32_t version = 2) {
    info = {.version = version};
    return LRM_GetTrunkInfo(wwpn(2), &info);
  }

  sim::Data bytes(size_t at, size_t size) { return sim::Memory(&info, sizeof info).bytes(at, size); }

  RM_TRUNK_INFO info{};
};

TEST_F(Trunking, EachModeIsReportedWithItsGroupsAndLinks) {
  struct Case {
    uint8_t links;
    uint8_t mode;
    uint32_t ports;
    uint32_t groupCount;
    sim::Data groups;
    sim::Data linksOfTwoPorts;
  };
  // Each mode step doubles the links per port: four links make 4, 2 or 1 ports in modes 0, 1 and
  // 2. A group takes four bytes, its link mask first and then 64 for each link: 128 for two, 256
  // for four. In the last column each port has four places, with 255 for an unused one.
  const Case kCases[] = {
      {4, 0, 4, 0, sim::Data(8), sim::Data(8, 255)},
      {4, 1, 2, 2, {0x33, 0, 128, 0, 0xCC, 0, 128, 0}, {4, 5, 255, 255, 6, 7, 255, 255}},
      {4, 2, 1, 1, {0xFF, 0, 0, 1, 0, 0, 0, 0}, {4, 5, 6, 7, 255, 255, 255, 255}},
      {2, 1, 1, 1, {0x33, 0, 128, 0, 0, 0, 0, 0}, {4, 5, 255, 255, 255, 255, 255, 255}},
  };
  for (const Case& each : kCases) {
    SCOPED_TRACE(testing::Message() << +each.links << " links in mode " << +each.mode);
    start(each.links, each.mode);
    ASSERT_EQ(read(), 0u);
    EXPECT_EQ(std::tie(info.portCount, info.trunkWidth, info.trunkState, info.configuredMode, info.consistent,
                       info.groupCount),
              std::tuple(each.ports, each.links, each.mode, each.mode, 1u, each.groupCount));
    EXPECT_EQ(bytes(28, 8), each.groups);
    EXPECT_EQ(bytes(44, 8), each.linksOfTwoPorts);
  }
}

TEST_F(Trunking, ANewModeIsInconsistentUntilTheAdapterRestarts) {
  // The record's two halves are exchanged on the way out: 0xF5 is reported as 0x5F.
  start(4, 2).ports[0].part<sim::TrunkRecord>().links = 0xF5;
  EXPECT_EQ(LRM_SetTrunkMode(wwpn(2), 2), 870u);
  // Just the low byte selects the mode, so 0x101 configures mode 1. The running state stays 2,
  // which makes the two inconsistent.
  EXPECT_EQ(LRM_SetTrunkMode(wwpn(2), 0x101), 0u);
  ASSERT_EQ(read(1), 0u);
  EXPECT_EQ(std::tie(info.trunkState, info.configuredMode, info.consistent), std::tuple(2u, 1u, 0u));
  EXPECT_EQ(info.groups[0].links, 0x5F);
  // Version 1 of the structure leaves the link numbers at zero.
  EXPECT_THAT(bytes(44, 16), Each(0));
}

TEST_F(Trunking, LinksThatFormNoModeAndAdaptersWithoutTrunksAreRefused) {
  start(4, 1).ports[1].part<sim::TrunkRecord>().links = 0x40;
  EXPECT_EQ(read(), 1u);
  port(2).part<sim::PortSettings>().trunkBytes[1] = 2;
  EXPECT_EQ(read(), 1u);

  // Changing the mode gives 251 both for an adapter without trunks and for an unknown port.
  EXPECT_EQ(LRM_SetTrunkMode(wwpn(0), 1), 251u);
  EXPECT_EQ(LRM_SetTrunkMode(kNoSuchPort, 1), 251u);
  port(2).part<sim::PortSettings>().trunkingSupported = false;
  restart();
  EXPECT_EQ(read(), 14u);
}

}  // namespace
}  // namespace test
