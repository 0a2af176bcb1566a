#include <cstring>

#include "diag_test.h"
#include "sim/driver/link.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/self_tests.h"
#include "sim/firmware/sli_config.h"

namespace test {
namespace {

class Queries : public DiagTest {
 protected:
  sim::Memory pciSpace(uint32_t board) { return port(board).part<sim::PciSpace>().memory(); }
  sim::Mailboxes& mailboxes(uint32_t board) { return port(board).part<sim::Mailboxes>(); }

  /// The status and the state.
  std::pair<uint32_t, uint32_t> beaconOf(uint32_t board) {
    RM_BEACON_STATE state = 0;
    const RM_STATUS status = LRM_DiagBeaconState(wwpn(board), &state);
    return {status, state};
  }
};

using testing::Pair;

TEST_F(Queries, TheBeaconReadsBackAsItWasSet) {
  for (const uint32_t board : {kUlmar + 1, kBrevik + 1}) {
    EXPECT_THAT(beaconOf(board), Pair(0, 2));
    EXPECT_EQ(LRM_DiagBeacon(wwpn(board), 3), 0u);
    EXPECT_THAT(beaconOf(board), Pair(0, 3));
    EXPECT_THAT(beaconOf(board - 1), Pair(0, 2));
  }
  EXPECT_EQ(LRM_DiagBeaconV2(wwpn(kBrevik), 3, 30), 147u);
  EXPECT_EQ(LRM_DiagBeacon(wwpn(kBrevik + 1), 2), 0u);
  EXPECT_EQ(LRM_DiagBeaconV2(wwpn(kBrevik), 3, 30), 0u);
  EXPECT_EQ(port(kBrevik).part<sim::Beacon>().seconds, 30);
}

TEST_F(Queries, ABeaconThatCouldNotBeReadIsUnknown) {
  for (const auto& [failure, status] : {std::pair{0x12, 2}, {0xFA, 231}, {0xFC, 148}, {0xFE, 254}, {1, 1}}) {
    mailboxes(kUlmar).fail({.command = 0x2A, .status = static_cast<uint16_t>(failure), .times = 1});
    EXPECT_THAT(beaconOf(kUlmar), Pair(status, 1));
  }
  // Without the driver's word on the board's generation nothing is sent, and the mailbox status stays 0.
  driver.fail({.callback = 128});
  EXPECT_THAT(beaconOf(kUlmar), Pair(1, 1));
  driver.clearFaults();

  port(kBrevik).part<sim::SliConfig>().refuse({.opcode = 0x46});
  EXPECT_THAT(beaconOf(kBrevik), Pair(1, 1));
}

TEST_F(Queries, OnlySomeBladesHaveALightBehindTheirBeacon) {
  for (const auto& [subsystemId, state] : {std::pair{0xF124, 1}, {0xF134, 2}}) {
    sim::AdapterModel blade = sim::ulmar();
    blade.subsystemId = static_cast<uint16_t>(subsystemId);
    restartWith(blade);
    EXPECT_THAT(beaconOf(0), Pair(0, state));
  }
}

TEST_F(Queries, PciRegistersComeInTheFormOfTheBusGeneration) {
  RM_PCI_REGISTERS first{};
  ASSERT_EQ(LRM_DiagReadPCIRegisters(wwpn(kBrevik), &first), 0u);
  EXPECT_THAT(first.config, ElementsAreArray(pciSpace(kBrevik).bytes(0, 256)));

  RM_PCI_REGISTERS_V2 second{};
  ASSERT_EQ(LRM_DiagReadPCIRegistersV2(wwpn(kUlmar), &second), 0u);
  EXPECT_EQ(second.busGeneration, 5u);
  EXPECT_THAT(second.config, ElementsAreArray(pciSpace(kUlmar).bytes(0, 316)));

  ASSERT_EQ(LRM_DiagReadPCIRegistersV2(wwpn(kFennix), &second), 0u);
  EXPECT_EQ(second.busGeneration, 8u);
  EXPECT_EQ(sim::Memory(&second, 320).bytes(148, 20), pciSpace(kFennix).bytes(sim::PciSpace::kExpressCapability, 20));

  driver.fail({.callback = 116, .times = 2});
  ASSERT_EQ(LRM_DiagReadPCIRegistersV2(wwpn(kFennix), &second), 0u);
  sim::Data fallback = pciSpace(kFennix).bytes(0, 256);
  fallback.resize(320);
  EXPECT_EQ(sim::Memory(&second, 320).bytes(0, 320), fallback);
  EXPECT_EQ(LRM_DiagReadPCIRegistersV2(kNoSuchPort, &second), 190u);
}

TEST_F(Queries, BusGenerationsUpToThreeReadTheShortForm) {
  for (const auto& [device, generation, length] : {std::tuple{0xFD00, 3u, 256u}, {0xFE00, 4u, 316u}}) {
    restartWith(sim::olderAdapter(static_cast<uint16_t>(device)));
    RM_PCI_REGISTERS_V2 registers;
    std::memset(&registers, 0xEE, sizeof registers);
    ASSERT_EQ(LRM_DiagReadPCIRegistersV2(wwpn(0), &registers), 0u) << device;
    EXPECT_EQ(registers.busGeneration, generation);
    sim::Data expected = pciSpace(0).bytes(0, length);
    expected.resize(316, 0xEE);
    EXPECT_EQ(sim::Memory(&registers, 316).bytes(0, 316), expected) << device;
  }
}

TEST_F(Queries, ARegisterReadWritesNoMoreThanWasAskedForOrThereIs) {
  for (const auto read : {_IntDiagReadPCIRegisters, _IntDiagReadPCIRegistersV2}) {
    for (const auto& [asked, written] : {std::pair{8, 8}, {4096, 316}}) {
      sim::Data buffer(4096, 0xEE);
      ASSERT_EQ(read(wwpn(kUlmar), 4, buffer.data(), asked), 0u);
      sim::Data expected = pciSpace(kUlmar).bytes(4, written);
      expected.resize(4096, 0xEE);
      EXPECT_EQ(buffer, expected);
    }
  }
  RM_PCIE_CONFIG record;
  EXPECT_EQ(_IntDiagReadPCIRegistersV2(wwpn(kBrevik), 0, &record, 102), 4u);
  EXPECT_EQ(_IntDiagReadPCIRegistersV2(wwpn(kBrevik), 4, &record, 100), 2u);
}

TEST_F(Queries, LoadListAndWakeupParametersAreTheAdapters) {
  RM_FLASHLOADLIST_PARAMS list{};
  ASSERT_EQ(LRM_DiagGetLoadListParams(wwpn(kUlmar), &list), 0u);
  const auto ids = port(kUlmar).part<sim::LoadLists>().flashIds();
  ASSERT_EQ(list.count, ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    const sim::Memory entry = sim::Memory(&list, sizeof list).window(4 + 100 * i, 100);
    EXPECT_EQ(entry.le32(16), ids[i]);
    EXPECT_EQ(entry.le32(48), i != 0);
    EXPECT_THAT(entry.text(52, 24), Not(IsEmpty()));
    EXPECT_THAT(entry.text(76, 24), ContainsRegex("^[0-9]+\\.[0-9]"));
  }

  RM_WAKEUP_PARAMS wakeup{};
  ASSERT_EQ(LRM_DiagGetWakeupParams(wwpn(kUlmar), &wakeup), 0u);
  EXPECT_EQ(sim::Memory(&wakeup, 64).bytes(0, 60), sim::Memory(port(kUlmar).part<sim::Regions>()[4]).bytes(0, 60));
  EXPECT_EQ(wakeup.hasExpansionRom, 1u);

  mailboxes(kUlmar).fail({.driverStatus = sim::kAdapterStopped});
  EXPECT_EQ(LRM_DiagGetWakeupParams(wwpn(kUlmar), &wakeup), 231u);
}

TEST_F(Queries, TheLoopMapMarksThisPortAndSkipsGaps) {
  port(kUlmar).fcId = 0xE8;
  port(kUlmar).part<sim::Link>().loopMembers = {0xE8, 0xFF, 0x01};
  _RM_LOOPMAP map{};
  ASSERT_EQ(LRM_DiagGetLoopMap(wwpn(kUlmar), &map), 0u);
  EXPECT_THAT(sim::Memory(&map, 512).bytes(0, 12), ElementsAre(2, 0, 0, 0, 2, 0xE8, 0, 0, 1, 0x01, 0, 0));
  EXPECT_EQ(LRM_DiagGetLoopMap(wwpn(kBrevik), &map), 251u);
}

}  // namespace
}  // namespace test
