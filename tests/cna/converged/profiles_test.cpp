/*
 * Checks how profiles, protocols, multichannel types and link choices are written to a
 * controller's settings in the simulated tree and read back. A port configuration travels as one
 * large record: LRM_GetAdapterPortConfig fills it, a test alters its Configured half, and
 * LRM_SetAdapterPortConfig writes that half property by property before it saves. The tests
 * therefore look in three places: the tree, the requests that the provider received, and the
 * record itself, which the set call may correct in place.
 */
#include <hbarm/converged_settings.h>
#include <hbarm/port_profiles.h>

#include "support/converged_test.h"

namespace test {
namespace {

class Profiles : public ConvergedTest {
 protected:
  // Ports count from 0, and the reference leads into config, so an assignment through it is part
  // of the next set call.
  RM_PORT_CONFIG& wanted(int number) { return config.Configured.PortList.Port[number]; }

  zari::Node& management = controller["ProfileManagement"];
  // Found through management, so it has to be declared after it: members are initialized in the
  // order of their declaration.
  zari::Node& configured = management["ConfiguredProfile"];
  RM_ADAPTER_CONFIG_INFO config{};
};

TEST_F(Profiles, OnlyThoseForUsersAreListedButAllNeedRoom) {
  management.addInstance("Profile", {{"ProfileId", "100"}, {"ProfileDescription", "Factory test"}});
  // A header of 12 bytes and five entries of 72.
  sim::Data record(12 + 5 * 72, 0xFF);
  const sim::Memory list(record);
  const auto read = [&] { return LRM_ListProfiles(kNic, reinterpret_cast<RM_PROFILE_LIST*>(record.data())); };
  // Room for 4 is refused and the count becomes 5, the factory profile included, although just
  // three entries are listed afterwards.
  list.setLe32(8, 4);
  EXPECT_EQ(read(), 7u);
  EXPECT_EQ(list.le32(8), 5u);
  ASSERT_EQ(read(), 0u);
  // Offsets 80 and 152 are 68 bytes into the first and second entry. The record was filled with
  // 0xFF, so of these words the call cleared the lowest bit in one and the two lowest in the
  // other.
  EXPECT_THAT((std::array{list.le32(0), list.le32(8), list.le32(12), list.le32(80), list.le32(152)}),
              ElementsAre(17, 3, 16, 0xFFFFFFFE, 0xFFFFFFFC));
  EXPECT_EQ(list.text(12 + 2 * 72 + 4, 64), "NIC and FCoE");
}

TEST_F(Profiles, OneIsChosenByProtocolMixOrById) {
  // A request lists for each port its number of protocols and then their codes; {1, 3} goes out as
  // "NIC,FCoE". The rows depend on their order: the second has no matching profile, gives 251 and
  // must leave the 18 chosen by the first.
  const std::tuple<RM_PORT_PROTOCOLS, uint32_t, const char*> rows[] = {
      {{2, {{2, {1, 3}}, {2, {1, 3}}}}, 0, "18"},
      {{2, {{2, {1, 3}}, {1, {1, 3}}}}, 251, "18"},
      {{2, {{2, {1, 2}}, {2, {1, 2}}}}, 0, "17"},
      {{2, {{1, {1}}, {1, {1}}}}, 0, "16"},
  };
  for (const auto& [request, status, id] : rows) {
    EXPECT_EQ(LRM_SetPortProtocols(kNic, &request, 0), status);
    EXPECT_EQ(configured["ProfileId"].value, id);
  }
  EXPECT_THAT(provider.sentTo("SetPortProtocols")[0], ElementsAre("NIC,FCoE", "NIC,FCoE"));
  // Without a protocol request the id decides; an unknown one gives 1.
  EXPECT_EQ(LRM_SetPortProtocols(kNic, nullptr, 42), 1u);
  EXPECT_EQ(LRM_SetPortProtocols(kNic, nullptr, 19), 0u);
  EXPECT_EQ(configured["ProfileId"].value, "19");
}

TEST_F(Profiles, AWrittenPortConfigurationReadsBack) {
  ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u);
  const sim::Memory record(&config, sizeof config);
  EXPECT_THAT(
      (std::array{record.le32(0), record.le32(4), record.le32(8), record.le32(12), record.le32(16), record.le32(20)}),
      ElementsAre(5, 2, 2, 1, 1, 0x6));
  EXPECT_EQ(config.Configured.flags, 0x1020u);
  EXPECT_EQ(wanted(0).funcConfig.Function[1].flags, 0x1D);
  EXPECT_EQ(config.Active.PortList.Port[1].portNumber, 2);

  config.Configured.profileId = 18;
  wanted(0).multichannelType = 1;
  // All ones asks for no change: this type is not written as a number but reads back as 1 below,
  // which is "None" in the tree.
  wanted(1).multichannelType = 0xFFFFFFFF;
  wanted(0).funcConfig.Function[0].flags |= 0x20;
  wanted(0).funcConfig.Function[1].protocol = 0xFFFFFFFF;
  wanted(1).funcConfig.Function[1].protocol = 3;
  ASSERT_EQ(LRM_SetAdapterPortConfig(kNic, &config), 0u);
  EXPECT_EQ(configured["Port1/MCType"].value, "None");

  // Emptied first, so that the values compared below must have come from the tree.
  config = {};
  ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u);
  // Active stays at 17 while Configured already says 18, and rebootRequired tells of the
  // difference. The flags have gained 0x4000 since the first read.
  EXPECT_THAT((std::array{config.version, config.rebootRequired, config.Active.profileId, config.Configured.profileId,
                          config.Configured.flags, wanted(1).multichannelType}),
              ElementsAre(5, 1, 17, 18, 0x5020, 1));
  EXPECT_EQ(wanted(0).funcConfig.Function[1].protocol, 2u);
  const RM_FUNCTION_CONFIG& function = wanted(1).funcConfig.Function[1];
  EXPECT_EQ(std::pair(function.protocol, function.functionNumber), std::pair(3u, 3u));
  EXPECT_THAT(function.macAddress, ElementsAre(0x02, 0x56, 0x4B, 0xC0, 0, 3));

  // Raised by hand, so that the return to "7" shows the defaults at work.
  configured["MaxFunctionNumber"].value = "15";
  ASSERT_EQ(LRM_SetAdapterPortConfigDefaults(kNic), 0u);
  EXPECT_EQ(configured["Port0/MCType"].value, "None");
  EXPECT_EQ(configured["MaxFunctionNumber"].value, "7");
}

TEST_F(Profiles, TheCallersRecordIsCorrectedForAnOemAdapterAndForRoce) {
  // With OEMUMC among the supported types, the plain type 1 asked for below is turned into type 7,
  // both in the tree and in the caller's record.
  controller["ChannelManagement/SupportedMCTypes"].value = "UMC,OEMUMC";
  ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u);
  wanted(0).multichannelType = 1;
  // This flag asks for SR-IOV; after the set call it is gone from the record, and the requests for
  // SRIOVState say "Disabled".
  wanted(0).funcConfig.Function[0].flags = 0x20;
  wanted(1).funcConfig.Function[0].protocol = 4;
  ASSERT_EQ(LRM_SetAdapterPortConfig(kNic, &config), 0u);
  EXPECT_EQ(configured["Port0/MCType"].value, "OEMUMC");
  EXPECT_EQ(wanted(0).multichannelType, 7u);
  EXPECT_EQ(wanted(0).funcConfig.Function[0].flags, 0);
  EXPECT_THAT(provider.sentTo("SRIOVState"), Each(ElementsAre("Disabled")));
}

TEST_F(Profiles, APortTypeIsKnownOnlyByItsWholeName) {
  // Case does not matter but length does: "OEMVPQBG" is 8 although it begins like "OemVp", which
  // is 6, and "OEMVPQ" between the two is no type at all.
  const std::pair<const char*, uint32_t> rows[] = {
      {"npar", 5},  {"OemVp", 6}, {"OEMVPQBG", 8}, {"vnic2", 3}, {"OEMVPQ", 0},
      {"NPAR2", 0}, {"UMCX", 0},  {"Flex10", 0},   {"", 0},
  };
  for (const auto& [text, type] : rows) {
    configured["Port0/MCType"].value = text;
    ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u) << text;
    EXPECT_EQ(wanted(0).multichannelType, type) << text;
  }
}

TEST_F(Profiles, AHalfWrittenConfigurationIsNeverSaved) {
  ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u);
  // A row holds the property whose write fails, the provider's code and the resulting status: code
  // 1 becomes 114 and code 294 becomes 251.
  for (const auto& [property, code, status] : {std::tuple{"ProfileId", 1, 114u},
                                               {"MCType", 294, 251u},
                                               {"MCType", 1, 114u},
                                               {"Protocol", 1, 114u},
                                               {"SRIOVState", 1, 114u}}) {
    // The fault of the round before has to go first, or its property would fail again and hide the
    // one under test.
    provider.clearFaults();
    refuse(property, code, zari::Operation::Write);
    EXPECT_EQ(LRM_SetAdapterPortConfig(kNic, &config), status) << property;
  }
  // Type 5 is the one read from "npar" above; together with a configured speed of 1Gb it is
  // refused with 710.
  wanted(0).multichannelType = 5;
  cnaPort["ConfiguredSpeed"].value = "1Gb";
  EXPECT_EQ(LRM_SetAdapterPortConfig(kNic, &config), 710u);
  // None of the six failed calls may have got as far as saving.
  EXPECT_THAT(provider.sentTo("SaveProfile"), IsEmpty());
}

TEST_F(Profiles, FunctionsAreEightOrAllAndLeavingNparSwitchesTheRestOff) {
  // 0xFFFFFFFF stands for all functions. The order counts: 8 is the state at the start, 0xFFFFFFFF
  // raises it, and 16 then finds it raised already.
  for (const auto& [count, status] : {std::pair{0u, 4u}, {9u, 4u}, {17u, 4u}, {8u, 0u}, {0xFFFFFFFFu, 0u}, {16u, 0u}}) {
    EXPECT_EQ(LRM_SetAriFuncs(kNic, count), status) << count;
  }
  // The property holds the highest function number, so 16 functions are written as 15. The two
  // calls that change nothing send no request.
  EXPECT_THAT(provider.sentTo("SetMaxFunctionNumber"), ElementsAre(ElementsAre("15")));

  configured["Port0/MCType"].value = "NPAR";
  // Hexadecimal for function 10, which lies above the 7 that remains as the limit once the ports
  // leave NPAR; that function is switched off, while Function0 keeps its protocol.
  configured["Port0/Function1/FunctionNumber"].value = "0xa";
  ASSERT_EQ(LRM_GetAdapterPortConfig(kNic, &config), 0u);
  wanted(0).multichannelType = wanted(1).multichannelType = 0;
  ASSERT_EQ(LRM_SetAdapterPortConfig(kNic, &config), 0u);
  EXPECT_EQ(configured["MaxFunctionNumber"].value, "7");
  EXPECT_EQ(configured["Port0/Function1/Protocol"].value, "NONE");
  EXPECT_EQ(configured["Port0/Function0/Protocol"].value, "NIC");

  // A controller that does not let the number be set gives 2 for a count that was accepted before.
  configured["SettableMaxFunctionNumber"].value = "No";
  EXPECT_EQ(LRM_SetAriFuncs(kNic, 16), 2u);
}

TEST_F(Profiles, ALinkConfigurationIsChosenFromThoseThatHaveAnId) {
  zari::Node& links = controller["LinkReconfiguration"];
  // An id of "0" takes this entry out of the list, so the remaining one moves up to index 0.
  links["LinkConfig0/LinkConfigID"].value = "0";
  RM_LINK_RECONFIG_INFO info{};
  ASSERT_EQ(LRM_GetPortLinkReConfigInfo(kNic, &info), 0u);
  EXPECT_EQ(info.count, 1u);
  EXPECT_STREQ(info.entries[0].description, "1 x 20Gb");

  // With an id of 0 the third argument makes the choice: 0x100 is refused, while 1 is written as
  // "1" further down.
  EXPECT_EQ(LRM_SetPortLinkReConfigInfo(kNic, 0, 0x100), 4u);
  EXPECT_EQ(LRM_SetPortLinkReConfigInfo(kNic, 2, 0), 0u);
  EXPECT_EQ(links["ConfiguredLinkConfigID"].value, "2");
  EXPECT_EQ(LRM_SetPortLinkReConfigInfo(kNic, 0, 1), 0u);
  EXPECT_EQ(links["ConfiguredLinkConfigID"].value, "1");
  controller.remove("LinkReconfiguration");
  EXPECT_EQ(LRM_SetPortLinkReConfigInfo(kNic, 2, 0), 251u);
}

TEST_F(Profiles, AFirmwareCommandReachesTheController) {
  ASSERT_EQ(LRM_RunFwCli(kIscsi, "first", "second"), 0u);
  // The two texts reach the provider in the reverse of the order in which the caller gives them.
  EXPECT_THAT(provider.sentTo("RetrieveFwCliData"), ElementsAre(ElementsAre("second", "first")));
}

}  // namespace
}  // namespace test
