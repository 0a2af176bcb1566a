#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/iscsi_discovery.h>
#include <hbarm/mal/iscsi_network.h>
#include <hbarm/mal/iscsi_targets.h>

#include "tree_test.h"

namespace test {
namespace {

using Iscsi = TreeTest;
using testing::FieldsAre;
using testing::StrEq;

TEST_F(Iscsi, FunctionAndInitiatorRecordsMatchTheTree) {
  iscsi.set({{"DefaultETO", "N/A"}, {"LDTO", "n/a"}});
  const uint32_t on = 1;
  EXPECT_EQ(MAL_SetiSCSIPhysicalProperties(iscsi.tag, &on), 0u);
  MAL_ISCSI_PHYS_PROPERTIES function{};
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  MAL_NIC_CONFIGURATION network{};
  MAL_ISCSI_STATISTICS statistics{};
  ASSERT_EQ(MAL_GetiSCSIPhysicalProperties(iscsi.tag, &function), 0u);
  ASSERT_EQ(MAL_GetiSCSILogicalProperties(logicalHba.tag, &initiator), 0u);
  ASSERT_EQ(MAL_GetiSCSINicConfigProperties(iscsi.tag, &network), 0u);
  ASSERT_EQ(MAL_GetiSCSIStatistics(iscsi.tag, &statistics), 0u);
  EXPECT_THAT(unread(iscsi, {"VPD", "TCPIP", "iSNS", "Discovery", "Target0"}), IsEmpty());
  EXPECT_THAT((std::array{function.DefaultETO, function.LDTO, function.iSCSIBIOSEnable}),
              ElementsAre(0xFFFFFFFF, 0xFFFFFFFF, 1));
  EXPECT_THAT(function.PCIConfigSpace, ElementsAreArray(iscsi["PCI"].bytes));
  EXPECT_STREQ(initiator.DefaultLoginOptions.LoginOptions.DataDigest, "CRC32C");
  EXPECT_EQ(network.MACAddress[5], 2);
  EXPECT_EQ(statistics.SessionFormatErrors, 22u);

  logicalHba["iSCSIQoS"].remove("MaxIosPerSecond");
  ASSERT_EQ(MAL_GetiSCSILogicalProperties(logicalHba.tag, &initiator), 0u);
  EXPECT_THAT(initiator.QoS, FieldsAre(0, 0, 0, 0));
}

TEST_F(Iscsi, AnEmptyAliasIsWrittenAndAnEmptyNameIsNot) {
  const MAL_ISCSI_LOGICAL_PROPERTIES empty{};
  const MAL_ISCSI_LOGICAL_PROPERTIES named{"iqn.new", "alias"};
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(logicalHba.tag, &empty), 0u);
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(logicalHba.tag, &named), 0u);
  EXPECT_EQ(provider.sentTo("InitiatorAlias"), (Sent{{}, {"alias"}}));
  EXPECT_EQ(provider.sentTo("InitiatoriSCSIName"), (Sent{{"iqn.new"}}));
}

TEST_F(Iscsi, OfTheLoginOptionsOnlyARefusedInitialR2tIsForgiven) {
  const MAL_LOGIN_OPTIONS options{"No", "", "CRC32C", "None"};
  refuse("InitialR2T", 1, Operation::Write);
  EXPECT_EQ(MAL_SetTargetLoginOptions(target.tag, &options), 0u);
  EXPECT_THAT(provider.callNames(), ElementsAre("DataDigest", "HeaderDigest", "InitialR2T"));
  refuse("HeaderDigest", 1, Operation::Write);
  EXPECT_EQ(MAL_SetiSCSILoginOptions(logicalHba.tag, &options), 114u);
  makeBusy("DataDigest", Operation::Write);
  EXPECT_EQ(MAL_SetSendTargetPortalLoginOptions(iscsi["Discovery/SendTargetPortal0"].tag, &options), 64u);
}

TEST_F(Iscsi, MutualChapIsSetChangedAndRemoved) {
  const uint32_t portal = iscsi["Discovery/SendTargetPortal0"].tag;
  const auto apply = [portal](MAL_AUTH_INFO info) { return MAL_SetSendTargetPortalAuthOptions(portal, &info); };
  EXPECT_EQ(apply({"mutual chap", "", "", "", "elevenchars"}), 21u);
  EXPECT_EQ(apply({"Mutual CHAP", "", "seventeen-letters"}), 21u);
  EXPECT_EQ(apply({"CHAP"}), 21u);
  EXPECT_EQ(apply({}), 21u);
  EXPECT_THAT(provider.calls(), IsEmpty());

  EXPECT_EQ(apply({"Mutual CHAP", "host", "twelve-chars", "", "sixteen-letters!"}), 0u);
  EXPECT_EQ(apply({"One-Way CHAP", "", "", "array"}), 0u);
  EXPECT_EQ(provider.sentTo("ConfigureCHAP"),
            (Sent{{"Mutual CHAP", "host", "twelve-chars", kNotGiven, "sixteen-letters!", "Required"},
                  {"One-Way CHAP", "host", "twelve-chars", "array", "sixteen-letters!", "Required"}}));

  EXPECT_EQ(apply({"none"}), 0u);
  MAL_SEND_TARGET_PORTAL_PROPERTIES properties{};
  ASSERT_EQ(MAL_GetSendTargetPortalProperties(portal, &properties), 0u);
  EXPECT_THAT(properties.Authentication, FieldsAre(StrEq("None"), StrEq(""), StrEq(""), StrEq(""), StrEq("")));
}

TEST_F(Iscsi, ATargetReadsWithPortalsOfBothKindsItsSessionAndItsLun) {
  MAL_TARGET_PROPERTIES record{};
  record.Portals[0].Flags = 0x81;
  MAL_SESSION_PROPERTIES session{};
  MAL_LUN_PROPERTIES lun{};
  ASSERT_EQ(MAL_GetTargetProperties(target.tag, &record), 0u);
  ASSERT_EQ(MAL_GetSessionProperties(target["Session0"].tag, &session), 0u);
  ASSERT_EQ(MAL_GetLunProperties(target["LUN0"].tag, &lun), 0u);
  EXPECT_THAT(unread(target), IsEmpty());
  EXPECT_THAT(record.Portals[0], FieldsAre(FieldsAre(ElementsAre(192, 0, 2, 20), testing::_), 3260, 1, 0x80));
  EXPECT_EQ(record.Portals[1].Flags, 1);
  EXPECT_STREQ(record.Portals[1].Address.IPv6.text, "2001:0db8:0000:0000:0000:0000:0000:0020");
  EXPECT_EQ(session.ISID, 0x40000137A001u);
  EXPECT_EQ(session.ISIDQualifier, 31u);
  EXPECT_THAT(session.Connections[0].SourceIPAddress.IPv4, ElementsAre(192, 0, 2, 10));
  EXPECT_EQ(lun.LUNType, 12u);

  zari::Node& connection =
      target["Session0/Connection0"].set({{"SourceIPAddress", "fe80::10"}, {"DestinationIPAddress", "fe80::20"}});
  connection.remove("RedirectedDestinationIPAddress");
  EXPECT_EQ(MAL_GetSessionProperties(target["Session0"].tag, &session), 114u);
  EXPECT_EQ(session.Connections[0].Flags, 1);
  EXPECT_STREQ(session.Connections[0].SourceIPAddress.IPv6.text, "fe80:0000:0000:0000:0000:0000:0000:0010");
}

TEST_F(Iscsi, ATargetIsAddedLoggedInToAndDeleted) {
  MAL_NEW_TARGET added{"iqn.new", {{192, 0, 2, 30}}, 0, 1};
  EXPECT_EQ(MAL_AddTarget(iscsi.tag, &added), 21u);
  added.PortNumber = 3260;
  ASSERT_EQ(MAL_AddTarget(iscsi.tag, &added), 0u);
  EXPECT_EQ(provider.sentTo("AddTarget"), (Sent{{"iqn.new", "192.0.2.30", "3260", "True"}}));
  const uint32_t tag = added.TargetTag;
  ASSERT_EQ(tag, iscsi["Target1"].tag);
  EXPECT_EQ(MAL_AddTarget(iscsi.tag, &added), 120u);

  const MAL_TARGET_PORTAL portal{{{}, {{0xFE, 0x80}}}, 3260, 0, 1};
  EXPECT_EQ(MAL_AddTargetPortalToTarget(tag, &portal), 0u);
  EXPECT_EQ(MAL_AddTargetPortalToTarget(tag, &portal), 120u);
  EXPECT_EQ(iscsi["Target1/TargetPortal1/TargetIPAddress"].value, "fe80:0000:0000:0000:0000:0000:0000:0000");

  const MAL_TARGET_LOGIN plain{.PortNumber = kLeave, .LoginOption = kLeave};
  const MAL_TARGET_LOGIN full{{{192, 0, 2, 30}}, 3260, "iqn.host", 2};
  EXPECT_EQ(MAL_TargetLogin(tag, &plain), 0u);
  EXPECT_EQ(MAL_TargetLogin(tag, &full), 201u);
  EXPECT_EQ(provider.sentTo("Login"), (Sent{{kNotGiven, kNotGiven, kNotGiven, kNotGiven, "False"},
                                            {"192.0.2.30", "3260", "iqn.host", "2", "False"}}));
  const uint32_t session = iscsi["Target1/Session0"].tag;
  EXPECT_EQ(MAL_SetSession_iSCSIBoot(session, 1), 0u);
  EXPECT_EQ(provider.sentTo("iSCSIBoot"), (Sent{{"true"}}));
  EXPECT_EQ(MAL_RescanLuns(tag), 0u);
  EXPECT_EQ(MAL_TargetLogout(target.tag, session), 21u);
  EXPECT_EQ(MAL_TargetLogout(tag, session), 0u);

  EXPECT_EQ(MAL_DelTarget(iscsi.tag, tag), 0u);
  EXPECT_EQ(MAL_DelTarget(iscsi.tag, tag), 21u);
  EXPECT_THAT(iscsi.numbersOf("Target"), ElementsAre(0));
}

TEST_F(Iscsi, APortalIsAddedListedAndDeleted) {
  MAL_ISCSI_PORTAL added{{{192, 0, 2, 21}}, 3261, 1};
  EXPECT_EQ(MAL_AddSendTargetPortal(iscsi.tag, &added), 4u);
  added.Flags = 0;
  EXPECT_EQ(MAL_AddSendTargetPortal(iscsi.tag, &added), 0u);
  EXPECT_EQ(MAL_AddSendTargetPortal(iscsi.tag, &added), 120u);

  std::vector<MAL_SEND_TARGET_PORTAL> portals(64);
  uint32_t count = 64;
  ASSERT_EQ(MAL_GetSendTargetPortals(iscsi.tag, &count, portals.data()), 0u);
  EXPECT_EQ(count, 2u);
  EXPECT_THAT(portals[1], FieldsAre(FieldsAre(ElementsAre(192, 0, 2, 21), testing::_), 0, Contains(0x20), 3261, 0));
  const uint32_t tag = iscsi["Discovery/SendTargetPortal1"].tag;
  EXPECT_EQ(MAL_DiscoverTargets(tag), 0u);
  EXPECT_EQ(MAL_RefreshTargets(iscsi.tag), 0u);
  EXPECT_EQ(MAL_DelSendTargetPortal(iscsi.tag, tag), 0u);
  EXPECT_THAT(iscsi["Discovery"].numbersOf("SendTargetPortal"), ElementsAre(0));
}

TEST_F(Iscsi, MorePortalsThanTheCallerHasRoomForAreRefused) {
  std::vector<MAL_SEND_TARGET_PORTAL> portals(129);
  uint32_t count = 63;
  EXPECT_EQ(MAL_GetSendTargetPortals(iscsi.tag, &count, portals.data()), 29u);
  for (int i = 1; i < 130; ++i) zari::addSendTargetPortal(iscsi["Discovery"], "10.0.0." + std::to_string(i));
  count = 127;
  EXPECT_EQ(MAL_GetSendTargetPortals(iscsi.tag, &count, portals.data()), 29u);
  EXPECT_EQ(count, 127u);
  EXPECT_EQ(portals[0].PortNumber, 0u);
  count = 129;
  EXPECT_EQ(MAL_GetSendTargetPortals(iscsi.tag, &count, portals.data()), 0u);
  EXPECT_EQ(count, 128u);
}

TEST_F(Iscsi, AnIsnsServerKeepsTheProvidersText) {
  MAL_ISNS_SERVER added{.PortNumber = 3205, .Flags = 1};
  EXPECT_EQ(MAL_AddiSNSServer(iscsi.tag, &added), 4u);
  added.Address.IPv6.address[15] = 5;
  EXPECT_EQ(MAL_AddiSNSServer(iscsi.tag, &added), 0u);
  iscsi["iSNS/iSNSServer1/IPAddress"].value = "::5";
  EXPECT_EQ(MAL_SetiSNSState(iscsi.tag, 0), 0u);
  EXPECT_EQ(MAL_DiscoveriSNSServers(iscsi.tag), 0u);

  MAL_ISNS_PROPERTIES isns{.iSNSEnabled = 9};
  uint32_t count = 0;
  ASSERT_EQ(MAL_GetiSNSProperties(iscsi.tag, &count, &isns), 0u);
  EXPECT_THAT((std::array<uint32_t, 4>{count, isns.iSNSEnabled, isns.Servers[0].Flags, isns.Servers[1].Flags}),
              ElementsAre(2, 0, 0, 1));
  EXPECT_STREQ(isns.Servers[1].Address.IPv6.text, "::5");
  EXPECT_EQ(MAL_DeleteiSNSServer(iscsi.tag, isns.Servers[0].Tag), 0u);
  EXPECT_THAT(iscsi["iSNS"].numbersOf("iSNSServer"), ElementsAre(1));
}

}  // namespace
}  // namespace test
