/*
 * Exercises the channel mode of an adapter and the record of the four channels on a port. The
 * tests change nodes of the simulated provider, call the library for `kNic`, and check either the
 * record returned or the calls the provider noted. A set writes the record as a whole, so tests
 * that change a few fields first read `info` and then edit it.
 */
#include <hbarm/channel_management.h>

#include "support/converged_test.h"

namespace test {
namespace {

class Channels : public ConvergedTest {
 protected:
  void configure(const std::string& type) { modes["ConfiguredManagementType"].value = type; }
  zari::Node& channel(int number) { return cnaPort["ChannelManagement/Channel" + std::to_string(number)]; }

  /// The writes and actions on one channel, as "name first-argument second-argument".
  std::vector<std::string> sentToChannel(int number) {
    std::vector<std::string> sent;
    for (const zari::Call& call : provider.calls()) {
      // An empty second argument is left out, so a property write reads "LPVID 77" and an action
      // "ConfigureQoS 1 100".
      const auto& [first, second] = std::tie(call.arguments[0], call.arguments[1]);
      if (call.parent == channel(number).tag)
        sent.push_back(call.name + " " + first + (second.empty() ? "" : " " + second));
    }
    return sent;
  }

  zari::Node& modes = controller["ChannelManagement"];
  RM_CHANNEL_MGMT_CNA_INFO mode{};
  RM_CHANNEL_MGMT_PORT_INFO info{};
};

TEST_F(Channels, AModeReadsBackUnlessAPortIsTooSlowForIt) {
  const RM_CHANNEL_MGMT_CNA_INFO vnic{.configuredEnabled = 1, .configuredType = 2};
  // The slow speeds are set on the second port while the call names a function of the first, so
  // every port counts. The fastest speed listed decides: "5Gb/100Mb" is refused, "1Gb/10Gb"
  // passes, and so does an unknown speed.
  for (const auto& [speeds, status] : {std::pair{"1Gb", 710u}, {"5Gb/100Mb", 710u}, {"1Gb/10Gb", 0u}, {"n/a", 0u}}) {
    secondPort["ConfiguredSpeed"].value = speeds;
    EXPECT_EQ(LRM_SetChannelMgmtCNAInfo(kNic, &vnic), status) << speeds;
  }
  modes["CurrentManagementType"].value = "oemvpqbg";
  ASSERT_EQ(LRM_GetChannelMgmtCNAInfo(kNic, &mode), 0u);
  // The bit_cast compiles only while the record is exactly 32 bytes long.
  EXPECT_THAT((std::bit_cast<std::array<uint32_t, 8>>(mode)), ElementsAre(8, 1, 1, 19, 2, 0, 0, 0));

  mode.configuredType = 7;
  EXPECT_EQ(LRM_SetChannelMgmtCNAInfo(kNic, &mode), 21u);
  mode.configuredEnabled = 2;
  EXPECT_EQ(LRM_SetChannelMgmtCNAInfo(kNic, &mode), 21u);
  // The type is still the refused 7, but it does not matter once the mode is switched off.
  mode.configuredEnabled = 0;
  EXPECT_EQ(LRM_SetChannelMgmtCNAInfo(kNic, &mode), 0u);
  EXPECT_EQ(modes["ConfiguredManagementType"].value, "N/A");
  becomeDravon();
  EXPECT_EQ(LRM_GetChannelMgmtCNAInfo(kNic, &mode), 248u);
}

TEST_F(Channels, TheConfiguredModeDecidesWhichVlanShowsAndWhatMayChange) {
  channel(1)["vNICName"].value = " ";
  // UMC and NPAR show 102 as the VLAN, the other modes 202; vNIC1 alone also gives 102 as the
  // inner one.
  for (const auto& [type, mask, vlan, inner] : {std::tuple{"UMC", 12u, 102u, 0u},
                                                {"NPAR", 24u, 102u, 0u},
                                                {"vNIC1", 32u, 202u, 102u},
                                                {"UFP", 0u, 202u, 0u},
                                                {"none", 0u, 202u, 0u}}) {
    configure(type);
    ASSERT_EQ(LRM_GetChannelMgmtPortInfo(kNic, &info), 0u);
    // Skips the 8-byte header and the first 132-byte channel, so fixed offsets check the layout of
    // the second channel too.
    const sim::Memory second = sim::Memory(&info, sizeof info).from(8 + 132);
    EXPECT_THAT((std::array{info.fieldMask, info.channelCount, second.le32(4), second.le32(24), second.le32(68)}),
                ElementsAre(mask, 4, 4, vlan, inner))
        << type;
    EXPECT_EQ(second.text(36, 32), "N/A");
  }
  cnaPort["InterfaceType"].value = "SGMII_TYPE";
  EXPECT_EQ(LRM_GetChannelMgmtPortInfo(kNic, &info), 251u);
}

TEST_F(Channels, BandwidthsAreReleasedBeforeTheyAreSetAndLinksFollowThem) {
  configure("UMC");
  channel(2)["LogicalLinkState"].value = "Disabled";
  ASSERT_EQ(LRM_GetChannelMgmtPortInfo(kNic, &info), 0u);
  info.channels[0].vlanId = 77;
  info.channels[2].minBandwidth = 50;
  info.channels[3].minBandwidth = info.channels[3].maxBandwidth = 0;
  // Drops what was recorded so far, leaving only the calls of the set.
  provider.forgetCalls();
  ASSERT_EQ(LRM_SetChannelMgmtPortInfo(kNic, &info), 0u);
  // The minimum first falls to 1 and then rises to its final value. The new minimums, 25 + 25 + 50
  // + 0, use up all 100, so an old share still held could push the total over.
  EXPECT_THAT(sentToChannel(0),
              ElementsAre("ConfigureQoS 1 100", "ConfigureQoS 25 100", "LPVID 77", "LogicalLinkState Enabled"));
  EXPECT_THAT(sentToChannel(1), ElementsAre("ConfigureQoS 1 100", "ConfigureQoS 25 100", "LogicalLinkState Enabled"));
  // This channel was down, so its link comes up before its share is set; on channels already up
  // the link write comes last.
  EXPECT_THAT(sentToChannel(2),
              ElementsAre("ConfigureQoS 1 100", "LogicalLinkState Enabled", "ConfigureQoS 50 100", "LPVID 104"));
  // A maximum of 0 takes the link down, and the release goes to 0 rather than 1.
  EXPECT_THAT(sentToChannel(3),
              ElementsAre("ConfigureQoS 0 100", "ConfigureQoS 0 0", "LogicalLinkState Disabled", "LPVID 106"));

  RM_CHANNEL_MGMT_PORT_INFO read{};
  ASSERT_EQ(LRM_GetChannelMgmtPortInfo(kNic, &read), 0u);
  EXPECT_EQ(read.channels[0].vlanId, 77u);
  EXPECT_EQ(read.channels[2].minBandwidth, 50u);
}

TEST_F(Channels, UnderNparTwoChannelsStayNicsAndNoLinkGoesDown) {
  controller["ProfileManagement/ConfiguredProfile/Port0/MCType"].value = "NPAR";
  becomeVellor();
  info.fieldMask = 24;
  // Protocol 2 is asked of all four, yet channel 0 gets no Type write and channel 3 remains a NIC.
  // The zero maximums also send no link write, unlike under UMC.
  for (RM_CHANNEL& entry : info.channels) entry.protocol = 2;
  ASSERT_EQ(LRM_SetChannelMgmtPortInfo(kNic, &info), 0u);
  EXPECT_THAT(sentToChannel(0), ElementsAre("ConfigureQoS 0 100", "ConfigureQoS 0 0"));
  EXPECT_THAT(sentToChannel(2), ElementsAre("Type FCoE", "ConfigureQoS 0 100", "ConfigureQoS 0 0"));
  EXPECT_EQ(channel(3)["Type"].value, "NIC");
}

TEST_F(Channels, AFailedWriteIsNotHiddenByTheSuccessesAfterIt) {
  configure("UMC");
  ASSERT_EQ(LRM_GetChannelMgmtPortInfo(kNic, &info), 0u);
  // Channel 0 fails on 101, channel 3 is still written, and the 114 survives that later success.
  info.channels[0].minBandwidth = 101;
  info.channels[3].vlanId = 77;
  EXPECT_EQ(LRM_SetChannelMgmtPortInfo(kNic, &info), 114u);
  EXPECT_EQ(channel(3)["LPVID"].value, "77");
}

}  // namespace
}  // namespace test
