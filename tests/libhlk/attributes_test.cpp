/*
 * Checks the library calls that read and set port attributes, statistics, node identification and
 * events on simulated boards. A test changes the simulated host or rewrites a driver reply, calls
 * the library, then compares the status and the caller's record. State kept between calls matters
 * here: a refresh makes remote ports readable again after a change, and a statistics reset sets a
 * baseline that discovery drops.
 */
#include "sim/driver/attributes.h"

#include <hlk/attributes.h>

#include <cstring>

#include "sim/driver/events.h"
#include "support/boards_test.h"

namespace test {
namespace {

using Attributes = BoardsTest;

TEST_F(Attributes, ThePortRecordIsWidenedAndAFailureLeavesItAlone) {
  HBA_PORTATTRIBUTES attributes;
  // The filler shows which bytes a call writes. After the failure PortFcId still reads 0x78787878,
  // four times the letter x.
  std::memset(&attributes, 'x', sizeof attributes);
  driver.fail({.times = 1});
  EXPECT_EQ(GetAdapterPortAttributes(kBrevik, 0, &attributes), 1u);
  EXPECT_EQ(attributes.PortFcId, 0x78787878u);

  ASSERT_EQ(GetAdapterPortAttributes(kBrevik, 7, &attributes), 0u);
  EXPECT_STREQ(attributes.OSDeviceName, "vmhba4");
  EXPECT_EQ(attributes.OSDeviceName[113], 0);
  // The name field is written up to index 113 and no further; the caller's filler survives from
  // 114 on.
  EXPECT_EQ(attributes.OSDeviceName[114], 'x');
  EXPECT_EQ(attributes.PortSupportedSpeed, 0x70u);
  EXPECT_EQ(attributes.PortSpeed, 0x40u);
  EXPECT_EQ(sim::fromSnia(attributes.FabricName), 0x1000025357000001u);
  EXPECT_EQ(attributes.NumberofDiscoveredPorts, host.fabric.remotePorts.size());
}

TEST_F(Attributes, RemotePortsAreWalkedAfterARefresh) {
  const auto count = static_cast<uint32_t>(host.fabric.remotePorts.size());
  HBA_PORTATTRIBUTES remote{};
  for (const auto read : {GetDiscoveredPortAttributes, GetPortAttributesByIndex}) {
    // Makes the information of both boards stale again, so the second reader starts from the same
    // refusal, 8, as the first.
    host.fabric.announceChange();
    EXPECT_EQ(read(1, 0, 0, &remote), 8u);
    ASSERT_EQ(RefreshInformation(1), 0u);
    EXPECT_EQ(read(0, 0, 0, &remote), 8u) << "each board has its own token";
    EXPECT_EQ(read(1, 0, 1, &remote), 0u);
    EXPECT_STREQ(remote.PortSymbolicName, "Array B");
    // Indexes run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(read(1, 0, count, &remote), 6u);
  }

  const HBA_WWN tape = sim::toSnia(0x5002535400000031);
  const HBA_WWN nobody = sim::toSnia(0x5002535400000099);
  EXPECT_EQ(GetPortAttributesByWWN(1, &tape, &remote), 0u);
  EXPECT_EQ(remote.PortFcId, 0x020300u);
  EXPECT_EQ(GetPortAttributesByWWN(1, &nobody, &remote), 5u);
}

TEST_F(Attributes, StatisticsCountFromTheLastResetUntilTheNextDiscovery) {
  HBA_PORTSTATISTICS counted{};
  ASSERT_EQ(ResetStatistics(1), 0u);
  // The port had already sent 5000 frames. With the baseline taken just before, 3 more read as 3,
  // while port index -1 below gives the plain total, 5003. The new discovery then makes index 0
  // return that total too.
  port(1).part<sim::Statistics>().countExchange(3, 30);
  ASSERT_EQ(GetPortStatistics(1, 0, &counted), 0u);
  EXPECT_EQ(counted.TxFrames, 3);
  EXPECT_EQ(counted.InvalidCRCCount, 0);
  EXPECT_EQ(counted.LIPCount, -1);

  GetPortStatistics(1, -1, &counted);
  EXPECT_EQ(counted.TxFrames, 5003);
  EXPECT_EQ(counted.LIPCount, 0);
  discover();
  GetPortStatistics(1, 0, &counted);
  EXPECT_EQ(counted.TxFrames, 5003);
}

TEST_F(Attributes, NodesIdentifyThemselvesByEitherName) {
  const HBA_WWN node = sim::toSnia(0x5002535400000010);
  sim::Data reply(24);
  uint32_t length = 16;
  // Sixteen bytes are too few: nothing is copied, and length comes back as the 24 needed. The
  // calls below rely on that updated value.
  EXPECT_EQ(SendRNID(0, &node, 0, reply.data(), &length), 7u);
  EXPECT_THAT(reply, Each(0));
  ASSERT_EQ(length, 24u);
  EXPECT_EQ(SendRNID(0, &node, 1, reply.data(), &length), 1u);
  EXPECT_EQ(SendRNID(0, &node, 0, reply.data(), &length), 0u);
  EXPECT_EQ(sim::Memory(reply).wwn(8), 0x5002535400000011u);

  // The reserved field belongs to the caller: its 7 goes to the driver as 0, and the 9 in the
  // record read into is left alone.
  const HBA_MGMTINFO own{.UDPPort = 161, .reserved = 7};
  HBA_MGMTINFO read{.reserved = 9};
  EXPECT_EQ(SetRNIDMgmtInfo(0, &own), 0u);
  EXPECT_EQ(driver.calls(323).at(0).buffer(0).le16(40), 0);
  EXPECT_EQ(GetRNIDMgmtInfo(0, &read), 0u);
  EXPECT_EQ(read.UDPPort, 161);
  EXPECT_EQ(read.reserved, 9);
}

TEST_F(Attributes, EventsNeverPassTheCallersArray) {
  for (uint32_t event = 0; event < 34; ++event) port(0).part<sim::Events>().post({2, event});
  // The driver claims 6 events although the caller has room for 4. Following that count would
  // write past the end of the vector.
  driver.after(327, [](const sim::Request& reply) { reply.setWord(12, 6); });
  std::vector<HBA_EVENTINFO> events(4);
  uint32_t count = 4;
  ASSERT_EQ(GetEventBuffer(0, events.data(), &count), 0u);
  EXPECT_EQ(count, 4u);
  // Number 5 in the last place puts number 2 in the first, so the events 0 and 1 are the ones
  // lost.
  EXPECT_EQ(events[3].Event.Link_EventInfo.PortFcId, 5u);
  EXPECT_EQ(EventMissedCount, 2u);
}

}  // namespace
}  // namespace test
