#include <hbarm/mal/channels.h>
#include <hbarm/mal/port.h>

#include "tree_test.h"

namespace test {
namespace {

using Port = TreeTest;
using testing::FieldsAre;
using testing::StrEq;

TEST_F(Port, ItsRecordHoldsBothTransceiverPages) {
  MAL_PORT_PHYS_PROPERTIES record{};
  ASSERT_EQ(MAL_GetPortPhysicalProperties(cnaPort.tag, &record), 0u);
  using testing::_;
  EXPECT_THAT(record, FieldsAre(0, 0, 1, StrEq("Up"), StrEq("1"), _, _, StrEq("10:00:02:56:4b:c0:01:00"),
                                StrEq("SFP_PLUS_10GB_TYPE"), 0x11, StrEq("10Gb")));
  const sim::Memory pages(cnaPort.bytes);
  EXPECT_EQ(sim::Memory(record.TransceiverPageA0, 256).bytes(0, 256), pages.bytes(0, 256));
  EXPECT_EQ(sim::Memory(record.TransceiverPageA2, 256).bytes(0, 256), pages.bytes(256, 256));

  provider.fail({.operation = Operation::Action, .status = 0, .code = 0, .text = "1f 123456789"});
  std::array<uint32_t, 64> words{7, 7, 7};
  EXPECT_EQ(MAL_Dump_Transceiver(cnaPort.tag, "A0", words.data()), 0u);
  EXPECT_THAT(std::span(words).first(3), ElementsAre(0x1F, 0x12345678, 7));
}

TEST_F(Port, StateAndBeaconChangeOnlyForOnAndOff) {
  const auto apply = [](const zari::Node& node, MAL_PORT_PHYS_SETTINGS settings) {
    return MAL_SetPortPhysicalProperties(node.tag, &settings);
  };
  EXPECT_EQ(apply(cnaPort, {2, 2}), 0u);
  EXPECT_THAT(provider.calls(), IsEmpty());
  EXPECT_EQ(apply(cnaPort, {1, kLeave}), 0u);
  EXPECT_EQ(apply(cnaPort, {0, 0}), 0u);
  EXPECT_EQ(provider.sentTo("Beacon"), (Sent{{"60", "0", "Enabled"}, {"0", "0", "Disabled"}}));

  char link[256] = "";
  uint32_t state = 9;
  EXPECT_EQ(MAL_GetPhysicalLinkStatus(cnaPort.tag, link, &state), 0u);
  EXPECT_STREQ(link, "Up");
  EXPECT_EQ(state, 0u);
  cnaPort["PortState"].value = "not supported";
  EXPECT_EQ(MAL_GetPhysicalLinkStatus(cnaPort.tag, link, &state), 0u);
  EXPECT_EQ(state, 2u);
  cnaPort["PortState"].value = "yes";
  EXPECT_EQ(MAL_GetPhysicalLinkStatus(cnaPort.tag, link, &state), 114u);
}

TEST_F(Port, ThrottleAndVnTagsReadBack) {
  uint32_t value = 0;
  EXPECT_EQ(MAL_SetTxThrottle(cnaPort.tag, 9), 0u);
  EXPECT_EQ(MAL_GetTxThrottle(cnaPort.tag, &value), 0u);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(MAL_SetVNTagState(cnaPort.tag, 1), 247u);
  EXPECT_EQ(MAL_SetVNTagState(cnaPort.tag, 1), 0u);

  zari::Node& second =
      cnaPort.addInstance("VNTagProfile", {{"FunctionNumber", "4"}}).addAction("ConfigureProvisionInfo");
  EXPECT_EQ(MAL_VNTagConfigProvisionInfo(cnaPort.tag, 4, std::string(300, 't').c_str()), 0u);
  EXPECT_EQ(provider.calls().back().parent, second.tag);
  EXPECT_EQ(provider.calls().back().arguments[0].size(), 255u);
  EXPECT_EQ(MAL_VNTagConfigProvisionInfo(cnaPort.tag, 5, "text"), 114u);
  EXPECT_EQ(MAL_VNTagConfigProvisionInfo(nic.tag, 4, "text"), 251u);
}

TEST_F(Port, ASpeedReadsBackAndWhatIsNotGivenIsMarked) {
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(cnaPort.tag, "", 1, -1), 0u);
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(cnaPort.tag, "1Gb", 2, 0), 0u);
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(cnaPort.tag, "1Gb", 4, 0), 4u);
  EXPECT_EQ(provider.sentTo("SetPortSpeed"), (Sent{{kNotGiven, "Default", kNotGiven}, {"1Gb", "Auto-Negotiate", "0"}}));
  MAL_PHY_PORT_SPEED_SETTINGS settings{.DACCableLength = 9};
  ASSERT_EQ(MAL_GetPhyPortSpeedSettings(cnaPort.tag, &settings), 0u);
  EXPECT_THAT(settings, FieldsAre(StrEq("10Gb/1Gb"), StrEq("10Gb/1Gb/100Mb"), StrEq("1Gb"), 2, 0));
  cnaPort["ConfiguredSpeed"].value = "n/a";
  EXPECT_EQ(MAL_GetPhyPortSpeedSettings(cnaPort.tag, &settings), 251u);
}

TEST_F(Port, LinkConfigurationsKeepTheirPlaces) {
  zari::Node& links = cnaPort["LinkReconfiguration"];
  links["LinkConfig0/LinkConfigID"].value = "0";
  for (int i = 2; i < 40; ++i)
    links.addInstance("LinkConfig", {{"LinkConfigID", "7"}, {"LinkConfigDescription", "more"}});
  EXPECT_EQ(MAL_SetPortLinkReConfigInfo(cnaPort.tag, 2, 0), 0u);
  MAL_LINK_RECONFIG_INFO info{};
  ASSERT_EQ(MAL_GetPortLinkReconfigInfo(cnaPort.tag, &info), 0u);
  EXPECT_THAT(info, FieldsAre(1, 2, 31, testing::_));
  EXPECT_THAT(info.LinkConfig[1], FieldsAre(2, StrEq("1 x 20Gb")));
  EXPECT_EQ(MAL_SetPortLinkReConfigInfo(cnaPort.tag, 2, 1), 0u);
  EXPECT_EQ(links["ConfiguredLinkConfigID"].value, "1");
}

TEST_F(Port, AChannelChangesAndReadsBack) {
  zari::Node& management = cnaPort["ChannelManagement"];
  const uint32_t channel = management["Channel2"].tag;
  EXPECT_EQ(MAL_SetChannelMgmtPortType(channel, "FCoE"), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtLPVID(channel, 55), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtBandwidth(channel, 10, 60), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtLogicalLinkState(channel, 0), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtLogicalLinkState(channel, -1), 21u);

  for (uint32_t i = 4; i < 20; ++i) zari::addChannel(management, {0, 0, 2 * i}, "NIC");
  std::vector<MAL_CHANNEL_INFO> channels(17);
  ASSERT_EQ(MAL_GetChannelMgmtPortInfo(cnaPort.tag, channels.data()), 0u);
  EXPECT_THAT(channels[2],
              FieldsAre(StrEq("FCoE"), 4, 0, ElementsAre(2, 0x56, 0x4B, 0xC0, 0, 4), 55, 204, StrEq("vnic4"), 10, 60));
  EXPECT_EQ(channels[15].FunctionNumber, 30u);
  EXPECT_STREQ(channels[16].Type, "");
  management.children.clear();
  EXPECT_EQ(MAL_GetChannelMgmtPortInfo(cnaPort.tag, channels.data()), 1u);
}

TEST_F(Port, TheChannelModeIsOneOfSixAndARefusalIsAlwaysLogged) {
  openLog(0);
  const auto configure = [&](MAL_CHANNEL_MGMT_INFO info) { return MAL_SetChannelMgmtCnaInfo(controller.tag, &info); };
  EXPECT_EQ(configure({"", "npar"}), 21u);
  EXPECT_EQ(configure({"", "N/A"}), 0u);
  EXPECT_EQ(configure({"", "UMC"}), 0u);
  EXPECT_EQ(provider.sentTo("ConfigureChannelManagement"), (Sent{{"Disabled", kNotGiven}, {"Enabled", "UMC"}}));
  EXPECT_EQ(configure({"", "UFP"}), 114u);
  EXPECT_EQ(logText(), "\nMAL_SetChannelMgmtCnaInfo: \nMultichannel type not supported");

  MAL_CHANNEL_MGMT_INFO info{};
  ASSERT_EQ(MAL_GetChannelMgmtCnaInfo(controller.tag, &info), 0u);
  EXPECT_THAT(info, FieldsAre(StrEq("N/A"), StrEq("UMC"), StrEq("UMC,vNIC1,NPAR")));
  controller["ProfileManagement/ConfiguredProfile/Port0/MCType"].value = "NPAR";
  info = {};
  ASSERT_EQ(MAL_GetChannelMgmtCnaInfoVellor(controller.tag, &info), 0u);
  EXPECT_THAT(info, FieldsAre(StrEq("None"), StrEq("NPAR"), StrEq("UMC,vNIC1,NPAR")));
}

}  // namespace
}  // namespace test
