/*
 * Checks calls on the single functions of a converged adapter: rate limits, network boot, virtual
 * functions and dead ports for NICs, and limits, boot sessions, portals and session handles for
 * iSCSI. Both suites are aliases of one shared fixture; their tests edit properties of its
 * simulated tree and read the outcome from the status, the caller's record or the requests that
 * reached the provider. Some records are raw arrays filled with a marker, which tells what a call
 * left alone from what it wrote. The last test needs no tree and calls a conversion routine
 * directly.
 */
#include <hbarm/converged_host.h>
#include <hbarm/iscsi.h>
#include <hbarm/nic.h>

#include "support/attribute_lists.h"
#include "support/converged_test.h"

namespace test {
namespace {

using Nic = ConvergedTest;
using Iscsi = ConvergedTest;

TEST_F(Nic, TheRateIsSetWithinItsRangeAndNothingElseChanges) {
  // A row holds version, rate and expected status. Version 2 is refused although 50 is within the
  // range; 9 and 1001 lie one step outside 10 to 1000, and both limits themselves pass.
  for (const auto& [version, rate, status] :
       {std::tuple<uint16_t, uint16_t, uint32_t>{2, 50, 117}, {1, 9, 107}, {1, 1001, 107}, {1, 10, 0}, {1, 1000, 0}}) {
    const RM_PORT_QOS qos{.version = version, .nic = {rate}};
    EXPECT_EQ(CRM_NIC_SetQoS(kNic, &qos), status) << rate;
  }
  // Five calls but two writes: the refused ones reach no property.
  EXPECT_THAT(provider.callNames(), ElementsAre("MaxBitsPerSecond", "MaxBitsPerSecond"));
  std::array<uint16_t, 6> record{9, 9, 9, 9, 9, 9};
  ASSERT_EQ(CRM_NIC_GetQoS(kNic, reinterpret_cast<RM_PORT_QOS*>(record.data())), 0u);
  // The NIC answer is three 16-bit words, ending in the 1000 set last. The nines behind it must
  // survive, whereas the iSCSI answer further down fills all six words.
  EXPECT_THAT(record, ElementsAre(1, 1, 1000, 9, 9, 9));
  RM_PORT_QOS qos{};
  EXPECT_EQ(CRM_NIC_GetQoS(fcoe(), &qos), 106u);
}

TEST_F(Nic, NetworkBootKeepsItsMethodAndIsWrittenOnlyWhenItChanges) {
  // Boot is still off, so this sends nothing, and the method named along with it is not taken up:
  // the first request below says PXE.
  ASSERT_EQ(CRM_NIC_SetNetbootParams(kNic, 0, "iBFT"), 0u);
  ASSERT_EQ(CRM_NIC_SetBootEnabled(kNic, 1), 0u);
  ASSERT_EQ(CRM_NIC_SetBootEnabled(kNic, 1), 0u);
  EXPECT_EQ(Attributes(LRM_GetHBAAttributes, kNic).u32(532), 1u);
  ASSERT_EQ(CRM_NIC_SetNetbootParams(kNic, 1, "iBFT"), 0u);
  ASSERT_EQ(CRM_NIC_SetBootEnabled(kNic, 0), 0u);
  // Three requests for five calls, because the repeated switch-on changes nothing. Switching off
  // passes the single byte 0xFF in place of a method.
  EXPECT_THAT(
      provider.sentTo("SetNetworkBoot"),
      ElementsAre(ElementsAre("Enabled", "PXE"), ElementsAre("Enabled", "iBFT"), ElementsAre("Disabled", "\xFF")));
  nic["NetworkBootConfiguration/NetworkBootState"].value = "N/A";
  EXPECT_EQ(CRM_NIC_SetBootEnabled(kNic, 1), 119u);
}

TEST_F(Nic, VepaNeedsAVellorWithSriovOn) {
  const uint32_t on = 1;
  EXPECT_EQ(CRM_NIC_SetVEPAState(kNic, 1), 251u);
  becomeVellor();
  // The order matters: 865 is refused with 223 until 853 has been set to 1, after which the same
  // call passes.
  EXPECT_EQ(LRM_SetAdapterAttribute(kNic, 865, &on, 4), 223u);
  ASSERT_EQ(LRM_SetAdapterAttribute(kNic, 853, &on, 4), 0u);
  ASSERT_EQ(LRM_SetAdapterAttribute(kNic, 865, &on, 4), 0u);
  Attributes list(LRM_GetPortAttributes, kNic);
  EXPECT_EQ(list.u32(853), 1u);
  EXPECT_EQ(list.u32(865), 1u);
  // A state of "N/A" gives the NIC the same 251 that an iSCSI function gets.
  nic["SRIOVState"].value = "N/A";
  EXPECT_EQ(CRM_NIC_SetSRIOVEnabled(kNic, 1), 251u);
  EXPECT_EQ(CRM_NIC_SetSRIOVEnabled(kIscsi, 1), 251u);
}

TEST_F(Nic, VirtualFunctionsAreListedAndDescribed) {
  // Four bytes for the count and three entries of eight; the 0xEE filling shows what has not been
  // written.
  sim::Data record(4 + 3 * 8, 0xEE);
  const sim::Memory list(record);
  const auto read = [&] {
    return LRM_GetVirtualFunctionList(kNic, reinterpret_cast<RM_SRIOV_VF_ADDR_LIST*>(record.data()));
  };
  // Room for 2 is too little: the call gives 7, raises the count to 3 and writes no entry, so the
  // same record serves for the second try.
  list.setLe32(0, 2);
  EXPECT_EQ(read(), 7u);
  EXPECT_EQ(list.le32(0), 3u);
  EXPECT_EQ(list.u8(4), 0xEE);
  ASSERT_EQ(read(), 0u);
  // The third entry lies at 4 + 2 * 8 = 20.
  EXPECT_EQ(list.wwn(20), 0x02564BC003000000u);

  // The tree tells no flags, so none is set, whatever the link does.
  controller["NICPhysicalHBA0/NICLogicalHBA0/LinkStatus"].value = "down";
  RM_SRIOV_VF_PROPS properties{.flags = 0xFFFFFFFF};
  // The same call gives 261 and then passes, so the record itself was put right on the way. The
  // flags are not the cause, since all ones are accepted in the later call.
  EXPECT_EQ(LRM_GetVirtualFunctionProperties(kNic, list.le64(20), &properties), 261u);
  ASSERT_EQ(LRM_GetVirtualFunctionProperties(kNic, list.le64(20), &properties), 0u);
  EXPECT_EQ(properties.vlanId, 30u);
  EXPECT_EQ(properties.linkState, 1);
  EXPECT_EQ(properties.flags, 0u);
  EXPECT_STREQ(properties.speed, "1 Gbit/sec");
  // Set to all ones again, so that the zero expected below has to be written by the call.
  properties.flags = 0xFFFFFFFF;
  ASSERT_EQ(LRM_GetVirtualFunctionProperties(kNic, list.le64(4), &properties), 0u);
  EXPECT_EQ(properties.linkState, 0);
  EXPECT_EQ(properties.flags, 0u);
  EXPECT_STREQ(properties.speed, "500 Mbit/sec");
  EXPECT_EQ(LRM_GetVirtualFunctionProperties(kNic, 1, &properties), 260u);
}

TEST_F(Nic, ThoseOfDeadControllersAreListedUntilTheArrayIsFull) {
  std::array<RM_DEAD_NIC_PORT, 4> ports{};
  // Goes in as the room in the array and comes back as the number of ports filled in.
  uint32_t count = 4;
  ASSERT_EQ(RM_ListDeadNicPorts(ports.data(), &count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_THAT(ports[1].MACAddress, ElementsAre(0x02, 0x56, 0x4B, 0xC1, 0, 1));
  EXPECT_STREQ(ports[1].SerialNumber, "VK27000001");
  EXPECT_STREQ(ports[1].ModelNumber, "VKC1102");

  zari::Node& last = zari::addController(provider.root, {.dead = true});
  // With both addresses zero this port is left out and reported by 32, yet the others are
  // delivered: two from before and one of the new controller make 3.
  last["NICPhysicalHBA2"].set({{"MACAddress", "00-00-00-00-00-00"}, {"PermanentMACAddress", "00-00-00-00-00-00"}});
  count = 4;
  EXPECT_EQ(RM_ListDeadNicPorts(ports.data(), &count), 32u);
  EXPECT_EQ(count, 3u);
  last.remove("NICPhysicalHBA0");
  last.remove("NICPhysicalHBA2");
  // Two ports are left for an array of one, so the call gives 29 after filling that one.
  count = 1;
  EXPECT_EQ(RM_ListDeadNicPorts(ports.data(), &count), 29u);
  EXPECT_EQ(count, 1u);
}

TEST_F(Iscsi, LimitsAreCutTo16BitsAndBootSessionsCannotBeFound) {
  // 65540 is 65536 + 4, so 4 is what remains in the last of the 16-bit words.
  logicalHba["iSCSIQoS/MaxIosPerSecond"].value = "65540";
  std::array<uint16_t, 6> record{};
  ASSERT_EQ(CRM_iSCSI_GetQoS(kIscsi, reinterpret_cast<RM_PORT_QOS*>(record.data())), 0u);
  EXPECT_THAT(record, ElementsAre(1, 2, 100, 10000, 1250, 4));
  EXPECT_EQ(LRM_iSCSI_SetBootSession(kIscsi, nullptr, nullptr, 1), 2u);
  EXPECT_EQ(LRM_iSCSI_SetBootSession(kNic, nullptr, nullptr, 1), 106u);
}

TEST_F(Iscsi, APortalIsFoundByAddressAndPort) {
  const uint32_t four = zari::addSendTargetPortal(iscsi["Discovery"], "10.0.0.5", "3300").tag;
  const uint32_t six = zari::addSendTargetPortal(iscsi["Discovery"], "a00:5::9", "3300").tag;
  // Turns the index that the call reports into the tag found there; 0 stands for a portal that was
  // not found.
  const auto find = [&](const RM_ISCSI_PORTAL& portal) {
    std::vector<uint32_t> tags(1024);
    uint32_t index = 0;
    return iSCSI_getSendTargetPortalTag(iscsi.tag, &portal, tags.data(), &index) == 0 ? tags[index] : 0;
  };
  RM_ISCSI_PORTAL portal{.address = {10, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, .port = 3300};
  EXPECT_EQ(find(portal), four);
  portal.flags = 1;
  EXPECT_EQ(find(portal), six);
  portal.port = 3301;
  EXPECT_EQ(find(portal), 0u);
}

TEST_F(Iscsi, SessionsClashOnlyOverAHandleThatIsNotZero) {
  // The same session twice, so the handles are bound to be equal. A list of one has nothing to
  // clash with, and a handle of "0" does not count as a clash.
  const uint32_t twice[] = {target["Session0"].tag, target["Session0"].tag};
  EXPECT_EQ(FindDuplicateTSIH(twice, 1), 0u);
  EXPECT_EQ(FindDuplicateTSIH(twice, 2), 1u);
  target["Session0/SessionTSIH"].value = "0";
  EXPECT_EQ(FindDuplicateTSIH(twice, 2), 0u);
  // The tag of a target instead of a session gives 114.
  EXPECT_EQ(FindDuplicateTSIH(&target.tag, 1), 114u);
}

TEST(IscsiConnection, OnlyIpv6PortalsAreConverted) {
  MAL_CONNECTION_PROPERTIES from{.iSCSIConnectionID = 7, .DestinationPortNumber = 3260};
  from.DestinationIPAddress.IPv6.address[15] = 0x20;
  RM_ISCSI_CONNECTION to{};
  // With Flags at 0 the connection number is copied, but the destination stays zero, its port 3260
  // included.
  iSCSI_CopyFromMal_Connection(&to, &from);
  EXPECT_EQ(std::pair(to.connectionId, to.destination.port), (std::pair<uint32_t, uint16_t>(7, 0)));
  from.Flags = 1;
  iSCSI_CopyFromMal_Connection(&to, &from);
  EXPECT_EQ(to.destination.port, 3260);
  EXPECT_EQ(to.destination.address[15], 0x20);
  EXPECT_EQ(to.destination.flags, 1);
}

}  // namespace
}  // namespace test
