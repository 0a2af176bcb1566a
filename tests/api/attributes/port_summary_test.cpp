/*
 * These tests check the fixed-size summary record of a local port in each version of its call. The
 * fixture makes the HBA API list its ports in reverse, so a version that counts by that list and
 * one that counts by board number give visibly different ports for the same instance. Records are
 * compared by byte offset as well as by field, which guards the binary layout callers depend on.
 * The last tests stop an adapter by overheating it and expect a filled record all the same.
 */
#include <hbarm/local_ports.h>

#include "sim/driver/parameters.h"
#include "sim/firmware/identity.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/library_test.h"

namespace test {
namespace {

class PortSummary : public LibraryTest {
 protected:
  // So that an index of the HBA API cannot pass for a board number.
  PortSummary() { sim::vendorLibrary().listsInReverse = true; }
};

TEST_F(PortSummary, EveryListedPortHasItsNamesModelAndFlags) {
  // This one parameter separates the last two flags checked below: kFennix + 1 reports 0x1800
  // where its neighbour reports 0x1000, so the setting adds 0x800.
  port(kFennix + 1).part<sim::Parameters>()["enable-fc4-type"].value = 3;
  uint32_t boards[8];
  // The count goes in as the room in the array and comes back as the number of boards written, so
  // the loop must stop at the returned value.
  uint32_t count = 8;
  ASSERT_EQ(RM_GetAllLocalHBAInstances(&count, boards), 0u);
  std::vector<uint32_t> flags;
  for (const uint32_t board : std::span(boards, count)) {
    RM_HBA_INSTANCE instance{.instance = board};
    RM_LOCAL_HBA_INFO info;
    ASSERT_EQ(RM_GetLocalHBAInfoV4(&instance, &info), 0u);
    const sim::Port& real = port(board);
    const sim::Memory record(&info, 284);
    EXPECT_EQ(record.wwn(0), real.wwpn);
    EXPECT_EQ(record.wwn(8), real.wwnn);
    EXPECT_EQ(record.wwn(16), host.fabric.name);
    // The top bit is set on top of the device id, so a caller has to mask it off before comparing
    // ids.
    EXPECT_EQ(record.le32(24), 0x80000000u | real.adapter.deviceId);
    EXPECT_EQ(record.text(28, 32), "simhost");
    EXPECT_EQ(record.text(92, 80), real.adapter.name);
    EXPECT_EQ(record.text(172, 60), real.adapter.serialNumber);
    EXPECT_EQ(record.le16(242), real.function);
    EXPECT_EQ(record.le16(248), real.adapter.pciBus);
    EXPECT_EQ(instance.discoveredPorts, 3u);
    EXPECT_EQ(instance.state, 2u);
    flags.push_back(record.le32(244));
  }
  EXPECT_THAT(flags, ElementsAre(0, 0, 0x80, 0x80, 0x1000, 0x1800));
}

TEST_F(PortSummary, EachVersionWritesItsOwnSizeAndCountsPortsItsOwnWay) {
  // The board column holds what instance 0 means to each version. With six ports listed in
  // reverse, the first three versions start at board 5, while V3 and V4 take the number as the
  // board itself.
  const struct {
    RM_STATUS (*get)(RM_HBA_INSTANCE*, RM_LOCAL_HBA_INFO*);
    size_t size;
    uint32_t board;
  } versions[] = {{RM_GetLocalAdapterInfo, 172, 5},
                  {RM_GetLocalHBAInfo, 172, 5},
                  {RM_GetLocalHBAInfoV2, 240, 5},
                  {RM_GetLocalHBAInfoV3, 248, 0},
                  {RM_GetLocalHBAInfoV4, 284, 0}};
  for (const auto& version : versions) {
    // The fill pattern shows the exact extent of the write: the last byte of the version's own
    // size must have become 0, and each byte after it must still be 0xEE.
    sim::Data buffer(300, 0xEE);
    auto* info = reinterpret_cast<RM_LOCAL_HBA_INFO*>(buffer.data());
    RM_HBA_INSTANCE instance{.instance = 0, .present = 1};
    ASSERT_EQ(version.get(&instance, info), 0u) << version.size;
    EXPECT_EQ(sim::fromSnia(info->portName), port(version.board).wwpn);
    EXPECT_EQ(info->model, port(version.board).adapter.name);
    EXPECT_EQ(buffer[version.size - 1], 0);
    EXPECT_THAT(std::span(buffer).subspan(version.size), Each(0xEE));

    // Boards run from 0 to 5, so 6 is the first number out of range under either way of counting.
    instance = {.instance = 6};
    EXPECT_EQ(version.get(&instance, info), 192u);
  }
}

TEST_F(PortSummary, OnlyVersion4TellsWhichPortsShareAnAsic) {
  sim::AdapterModel asic = sim::brevikG5();
  // The serial number is set before the model is used twice, so both simulated adapters carry the
  // same one, which is what links them.
  asic.serialNumber = "TWOASICS";
  useOnly(asic);
  host.add(asic).part<sim::Chip>().portNames = "CD";
  restart();
  RM_HBA_INSTANCE instance{.instance = 3};
  RM_LOCAL_HBA_INFO info;
  ASSERT_EQ(RM_GetLocalHBAInfoV3(&instance, &info), 0u);
  EXPECT_EQ(info.flags, 0x80u);
  ASSERT_EQ(RM_GetLocalHBAInfoV4(&instance, &info), 0u);
  // V4 adds 0x200 to the 0x80 that V3 reports for the same port, and also fills in the port names
  // of the second chip.
  EXPECT_EQ(info.flags, 0x280u);
  EXPECT_STREQ(info.portNames, "CD");
}

TEST_F(PortSummary, AStoppedOemBladeIsStillDescribed) {
  sim::AdapterModel blade = sim::ulmar();
  blade.subsystemVendorId = 0x5A21;
  blade.subsystemId = 0x1708;
  // The subsystem ids have to be in the model before the restart, whereas the overheating is
  // applied to the port that comes out of it.
  restartWith(blade).adapter.part<sim::Sensor>().overheated = true;
  RM_HBA_INSTANCE instance{};
  RM_LOCAL_HBA_INFO info;
  ASSERT_EQ(RM_GetLocalHBAInfoV3(&instance, &info), 0u);
  // A running port reports state 2. The stopped one keeps that 2 in its low bits under 0xEE000000,
  // and the call itself still succeeds.
  EXPECT_EQ(instance.state, 0xEE000002u);
  EXPECT_EQ(info.flags, 0x20u);
}

TEST_F(PortSummary, AStoppedPortWithNvmeIsStillDescribed) {
  port(kUlmar).driverFeatures |= 0x8000;
  port(kUlmar).adapter.part<sim::Sensor>().overheated = true;
  RM_HBA_INSTANCE instance{.instance = kUlmar};
  RM_LOCAL_HBA_INFO info;
  ASSERT_EQ(RM_GetLocalHBAInfoV4(&instance, &info), 0u);
  EXPECT_EQ(instance.state, 0xEE000002u);
  EXPECT_EQ(info.pciBus, port(kUlmar).adapter.pciBus);
}

}  // namespace
}  // namespace test
