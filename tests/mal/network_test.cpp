#include <hbarm/mal/iscsi_network.h>

#include "tree_test.h"

namespace test {
namespace {

using testing::FieldsAre;

class Network : public TreeTest {
 protected:
  Network() { request.IPv6Enabled = 0; }

  static void put(uint8_t (&field)[4], std::array<uint8_t, 4> address) { std::ranges::copy(address, field); }
  uint32_t apply() {
    provider.forgetCalls();
    return MAL_SetTcpIpConfig(iscsi.tag, &request);
  }
  MAL_NETWORK_CONFIG read() {
    MAL_NETWORK_CONFIG config{};
    EXPECT_EQ(MAL_GetTcpIpConfig(iscsi.tag, &config), 0u);
    return config;
  }

  MAL_NETWORK_CONFIG request = allOnes<MAL_NETWORK_CONFIG>();
  zari::Node& tcpIp = iscsi["Network/TCPIPConfiguration"];
};

TEST_F(Network, AddressMaskGatewayAndVlanReadBack) {
  EXPECT_EQ(apply(), 215u);
  EXPECT_THAT(provider.calls(), IsEmpty());

  put(request.InitiatorIPAddress, {10, 0, 0, 7});
  put(request.InitiatorSubnetMask, {255, 0, 0, 0});
  put(request.DefaultGateway, {10, 0, 0, 1});
  request.VLANId = 12;
  tcpIp["Priority"].value = "";
  ASSERT_EQ(apply(), 0u);
  EXPECT_EQ(provider.sentTo("ConfigureVLAN"), (Sent{{"12", "0"}}));
  const MAL_NETWORK_CONFIG config = read();
  EXPECT_THAT(unread(tcpIp, {"ARPTable", "RouteTable"}), IsEmpty());
  EXPECT_THAT(config.InitiatorIPAddress, ElementsAre(10, 0, 0, 7));
  EXPECT_THAT(config.InitiatorSubnetMask, ElementsAre(255, 0, 0, 0));
  EXPECT_THAT(config.DefaultGateway, ElementsAre(10, 0, 0, 1));
  EXPECT_THAT((std::array{config.VLANEnabled, config.VLANId, config.DHCPEnabled, config.IPv6Enabled}),
              ElementsAre(1, 12, 0, 1));
}

TEST_F(Network, ZerosDeleteTheGatewayAndAMissingAddressHasAFallback) {
  tcpIp["InitiatorIPAddress"].value = "0.0.0.0";
  put(request.InitiatorSubnetMask, {255, 255, 0, 0});
  put(request.DefaultGateway, {});
  ASSERT_EQ(apply(), 0u);
  EXPECT_THAT(provider.callNames(), ElementsAre("DeleteDefaultGateway", "ConfigureIPAddress"));
  EXPECT_EQ(provider.sentTo("ConfigureIPAddress"), (Sent{{"169.254.1.109", "255.255.0.0"}}));
}

TEST_F(Network, AChangeOfVlanRenewsTheLease) {
  tcpIp.set({{"DHCPEnabled", "True"}, {"VLANEnabled", "True"}});
  request.VLANEnabled = 0;
  provider.fail({.operation = Operation::Action, .name = "DHCPEnable", .times = 1});
  EXPECT_EQ(apply(), 0u);
  EXPECT_THAT(provider.callNames(), ElementsAre("VLANDisable", "DHCPDisable", "DHCPEnable", "DHCPEnable"));
  EXPECT_EQ(apply(), 215u) << "the VLAN is off already";

  request.VLANEnabled = request.Priority = 1;
  provider.fail({.operation = Operation::Action, .name = "DHCPEnable", .status = 0, .code = 33});
  EXPECT_EQ(apply(), 121u);
  request.DHCPEnabled = 2;
  EXPECT_EQ(apply(), 21u);
  EXPECT_THAT(provider.callNames(), ElementsAre("ConfigureVLAN"));
}

TEST_F(Network, OneIpv6AddressSendsAllThree) {
  request.IPv6Enabled = 1;
  EXPECT_EQ(apply(), 215u);
  EXPECT_EQ(read().IPv6AutoAssign, 1u);

  request.IPv6AutoAssign = 0;
  request.DefaultIPv6Gateway = {};
  request.InitiatorRoutableAddress2 = {{0x20, 0x01}};
  ASSERT_EQ(apply(), 0u);
  EXPECT_EQ(provider.sentTo("ConfigureIPv6Address"),
            (Sent{{"0", "fe80::10"}, {"1", "2001:db8::10"}, {"2", "2001:0000:0000:0000:0000:0000:0000:0000"}}));
  EXPECT_STREQ(read().DefaultIPv6Gateway.text, "Not Available");

  tcpIp["IPv6Configuration/IPv6State"].value = "N/A";
  EXPECT_EQ(read().IPv6Enabled, 0u);
  EXPECT_STREQ(read().InitiatorLinkLocalAddress.text, "");
}

TEST_F(Network, AnArpEntryIsAddedListedAndDeleted) {
  MAL_ARP_ENTRY entry{{192, 0, 2, 9}};
  EXPECT_EQ(MAL_AddArpTableEntry(iscsi.tag, &entry), 4u);
  entry.MACAddress[5] = 9;
  ASSERT_EQ(MAL_AddArpTableEntry(iscsi.tag, &entry), 0u);
  MAL_ARP_ENTRY table[64]{};
  uint32_t count = 0;
  ASSERT_EQ(MAL_GetArpTable(iscsi.tag, &count, table), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_THAT(table[1], FieldsAre(ElementsAre(192, 0, 2, 9), ElementsAre(0, 0, 0, 0, 0, 9), testing::Ne(0)));

  provider.forgetCalls();
  EXPECT_EQ(MAL_DeleteArpTableEntry(iscsi.tag, table[1].Tag), 0u);
  EXPECT_THAT(provider.callNames(), ElementsAre("RefreshARPTableEntry", "DeleteARPTableEntry"));
  EXPECT_EQ(MAL_DeleteArpTableEntry(iscsi.tag, table[1].Tag), 21u);
  EXPECT_EQ(MAL_Ping(iscsi.tag, entry.IPAddress), 0u);
  EXPECT_EQ(MAL_PingIPv6(iscsi.tag, request.DefaultIPv6Gateway.address), 4u);
  EXPECT_EQ(provider.sentTo("Ping"), (Sent{{"192.0.2.9"}}));
}

TEST_F(Network, RoutesAreAddedListedAsFarAsTheyFitAndDeleted) {
  MAL_ROUTE_ENTRY entry{{10, 0, 0, 0}};
  EXPECT_EQ(MAL_AddRouteTableEntry(iscsi.tag, &entry), 4u);
  for (uint8_t gateway = 1; gateway < 70; ++gateway) {
    put(entry.Gateway, {192, 0, 2, gateway});
    ASSERT_EQ(MAL_AddRouteTableEntry(iscsi.tag, &entry), 0u);
  }
  MAL_ROUTE_ENTRY table[64]{};
  uint32_t count = 0;
  ASSERT_EQ(MAL_GetRouteTable(iscsi.tag, &count, table), 0u);
  EXPECT_EQ(count, 64u);
  EXPECT_THAT(table[63], FieldsAre(ElementsAre(10, 0, 0, 0), Each(0), ElementsAre(192, 0, 2, 63), testing::_));
  EXPECT_EQ(MAL_DeleteRouteTableEntry(iscsi.tag, table[63].Tag), 0u);
  EXPECT_THAT(tcpIp["RouteTable"].numbersOf("RouteTableEntry"), Not(Contains(63)));
}

}  // namespace
}  // namespace test
