#include <hbarm/mal/controller.h>
#include <hbarm/mal/function.h>
#include <hbarm/mal/profiles.h>

#include <numeric>

#include "tree_test.h"

namespace test {
namespace {

using Controller = TreeTest;

TEST_F(Controller, ItsRecordMatchesTheTree) {
  controller.set({{"MelvantOnDieTemperature", "300"}, {"Manufacturer", std::string(40, 'v')}});
  MAL_ADAPTER_PROPERTIES record{};
  ASSERT_EQ(MAL_GetQZProperties(controller.tag, &record), 0u);
  EXPECT_STREQ(record.SerialNumber, "VK27000000");
  EXPECT_EQ(record.Manufacturer, std::string(31, 'v'));
  EXPECT_EQ(record.OnDieTemperature, 44u);
  EXPECT_EQ(record.PersonalityManagementWord, 0x1Fu);
  EXPECT_EQ(record.FATDataValid, 1u);
  for (const zari::Node& child : controller.children) {
    EXPECT_TRUE(child.type != zari::NodeType::Property || child.reads == 1) << child.name;
  }
  for (const char* object : {"OEM", "NICCIM", "NCSI"}) EXPECT_THAT(unread(controller[object]), IsEmpty());

  EXPECT_EQ(MAL_isControllerAlive(controller.tag), 1u);
  EXPECT_EQ(MAL_isControllerAlive(zari::nodeAt("Melvant1").tag), 0u);
}

TEST_F(Controller, WhatItLacksIsFilledInButBusyFails) {
  for (const char* name : {"OEM", "FATData", "NICCIM", "NCSI", "BIOSVersion"}) controller.remove(name);
  controller.set({{"Description", ""}, {"IPLFileName", ""}});
  MAL_ADAPTER_PROPERTIES record{
      .MaxSupportedController = 9, .ControllerType = "old", .FATDataValid = 9, .OEMSerialNumber = "kept"};
  ASSERT_EQ(MAL_GetQZProperties(controller.tag, &record), 0u);
  EXPECT_THAT((std::vector<std::string>{record.BIOSVersion, record.Description, record.NCSIVersion}),
              Each("Not Available"));
  EXPECT_STREQ(record.IPLFileName, "") << "its table was read whole";
  EXPECT_STREQ(record.ControllerType, "");
  EXPECT_STREQ(record.OEMSerialNumber, "kept");
  EXPECT_EQ(record.FATDataValid + record.MaxSupportedController, 0u);

  record = {};
  makeBusy("Capabilities", Operation::Read);
  EXPECT_EQ(MAL_GetQZProperties(controller.tag, &record), 64u);
  EXPECT_STREQ(record.SerialNumber, "");
}

TEST_F(Controller, VpdComesBackAsTheBytesThatWereSplit) {
  sim::Data bytes(1300);
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  zari::setPieces(controller["FRUVPD"], "FRUVPDData", 11, bytes);
  sim::Data buffer(2048);
  uint32_t length = 1536;
  ASSERT_EQ(MAL_GetFRUVPD(controller.tag, buffer.data(), &length), 0u);
  EXPECT_EQ(sim::Data(buffer.begin(), buffer.begin() + length), bytes);
  length = 1024;
  ASSERT_EQ(MAL_GetVPD(nic.tag, buffer.data(), &length), 0u);
  EXPECT_EQ(sim::Data(buffer.begin(), buffer.begin() + length), zari::vitalProductData({}, 0));

  zari::setPieces(nic["VPD"], "VPDData", 9, bytes);
  for (const auto& [capacity, status, told] :
       {std::array<uint32_t, 3>{1023, 7, 1023}, {1024, 7, 0}, {1143, 0, 1143}, {2048, 4, 0}}) {
    length = capacity;
    EXPECT_EQ(MAL_GetVPD(nic.tag, buffer.data(), &length), status) << capacity;
    EXPECT_EQ(length, told);
  }
  length = 1536;
  EXPECT_EQ(MAL_GetFRUVPD(nic.tag, buffer.data(), &length), 251u);

  for (const auto& [into, room] : {std::pair{static_cast<uint8_t*>(nullptr), &length}, {buffer.data(), nullptr}}) {
    length = 1536;
    EXPECT_EQ(MAL_GetVPD(nic.tag, into, room), 4u);
    EXPECT_EQ(MAL_GetFRUVPD(controller.tag, into, room), 4u);
    EXPECT_EQ(length, 1536u);
  }
}

TEST_F(Controller, APassOverTheEventLogRefreshesItOnce) {
  MAL_EVENT_LOG_ENTRY entry{};
  for (const uint32_t index : {0, 1}) ASSERT_EQ(MAL_GetEventLogEntry(controller.tag, index, &entry), 0u);
  EXPECT_THAT(unread(controller["EventLog"]), IsEmpty());
  EXPECT_STREQ(entry.Description, "Link down");
  EXPECT_EQ(MAL_ClearEventLog(controller.tag), 0u);
  EXPECT_EQ(MAL_GetEventLogEntry(controller.tag, 1, &entry), 114u);
  EXPECT_THAT(provider.callNames(), ElementsAre("RefreshEventLog", "RefreshEventLog", "ClearEventLog"));
}

TEST_F(Controller, FatDataIsSavedUntilItIsCleared) {
  EXPECT_EQ(MAL_GetFatData(controller.tag, "/tmp/a.fat"), 0u);
  EXPECT_EQ(readFile("/tmp/a.fat"), "FAT log");
  EXPECT_EQ(MAL_ClearFatData(controller.tag), 0u);
  EXPECT_EQ(MAL_GetFatData(controller.tag, "/tmp/b.fat"), 600u);
  makeBusy("FATDataValid", Operation::Read);
  EXPECT_EQ(MAL_GetFatData(controller.tag, "/tmp/b.fat"), 0u);
}

TEST_F(Controller, MaintenanceActionsGetTheirParameters) {
  writeFile("/tmp/image", "firmware");
  EXPECT_EQ(MAL_UpgradeFlash(controller.tag, "/tmp/image"), 0u);
  EXPECT_EQ(MAL_Run_FwCli(controller.tag, "first", "second"), 0u);
  EXPECT_EQ(MAL_Run_FwCli(controller.tag, "", "second"), 4u);
  EXPECT_EQ(provider.sentTo("RetrieveFwCliData"), (Sent{{"second", "first"}}));
  EXPECT_EQ(MAL_EraseConfig(iscsi.tag, "EraseConfiguration", 0), 0u);
  EXPECT_EQ(MAL_EraseConfig(iscsi.tag, "EraseConfiguration", -1), 0u);
  EXPECT_EQ(MAL_EraseConfiguration(iscsi.tag), 0u);
  EXPECT_EQ(provider.sentTo("EraseConfiguration"), (Sent{{}, {kNotGiven}, {"\xFF\xFF\xFF\xFF"}}));
  EXPECT_EQ(MAL_SetFFVName(controller.tag, "12.0"), 0u);
  EXPECT_EQ(controller["FFVName"].value, "12.0");
}

TEST_F(Controller, ANewPersonalityIsConfiguredWhileTheCurrentOneStays) {
  EXPECT_EQ(MAL_ChangeAdapterPersonality(controller.tag, "FCoE"), 0u);
  EXPECT_EQ(MAL_ChangeAdapterPersonality(controller.tag, "Tape"), 320u);
  MAL_PERSONALITY_INFO info{};
  ASSERT_EQ(MAL_GetAdapterPersonalityInfo(controller.tag, &info), 0u);
  EXPECT_STREQ(info.CurrentPersonality, "iSCSI");
  EXPECT_STREQ(info.ConfiguredPersonality, "FCoE");
  EXPECT_EQ(info.NumAvailable, 3u);

  std::string many = "a/";
  for (int i = 0; i < 50; ++i) many += "/b";
  controller["Personality"].set({{"AvailablePersonalities", many}, {"CurrentPersonality", std::string(25, 'c')}});
  ASSERT_EQ(MAL_GetAdapterPersonalityInfo(controller.tag, &info), 0u);
  EXPECT_EQ(info.NumAvailable, 48u);
  EXPECT_STREQ(info.Available[1], "b");
  EXPECT_THAT(info.CurrentPersonality, Each('c'));

  refuse("AvailablePersonalities", 176, Operation::Read);
  EXPECT_EQ(MAL_GetAdapterPersonalityInfo(controller.tag, &info), 311u);
  refuse("ConfiguredPersonality", 177, Operation::Read);
  EXPECT_EQ(MAL_GetAdapterPersonalityInfo(controller.tag, &info), 312u);
}

TEST_F(Controller, PortProtocolsFollowTheirProfile) {
  MAL_PROFILE_SECTION section{.ProfileId = 18, .NumPorts = 2};
  section.Ports[0] = {2, {{1}, {3}}};
  section.Ports[1] = {2, {{9}, {4}}};
  ASSERT_EQ(MAL_SetPortProtocols(controller.tag, &section), 0u);
  EXPECT_THAT(provider.callNames(), ElementsAre("SetProfileId", "SetPortProtocols"));
  EXPECT_EQ(provider.sentTo("SetPortProtocols"), (Sent{{"NIC,FCoE", ",NIC+RoCE"}}));

  MAL_PROFILE_INFO info{};
  ASSERT_EQ(MAL_GetProfileInfo(controller.tag, &info), 0u);
  EXPECT_THAT((std::array{info.Complete, info.RebootRequired, info.NumProfiles, info.Active.ProfileId,
                          info.Configured.ProfileId}),
              ElementsAre(1, 1, 4, 17, 18));
  EXPECT_EQ(info.Active.Ports[0].Functions[1].Protocol, 2u);
  EXPECT_EQ(info.Configured.Ports[1].Functions[1].Protocol, 4u);
  EXPECT_EQ(info.Active.Ports[1].MaxRoCEPFCount, 1u);
  EXPECT_EQ(info.Configured.Ports[1].MaxRoCEPFCount, 0u);
  EXPECT_STREQ(info.Profiles[2].ProfileDescription, "NIC and FCoE");
  EXPECT_EQ(info.Profiles[2].Protocols[1].FunctionCount, 2u);

  EXPECT_EQ(MAL_PM_SetFactoryDefaults(controller.tag), 0u);
  EXPECT_EQ(MAL_PM_SaveProfile(controller.tag), 0u);
  MAL_PROFILE_FUNCTION function{};
  ASSERT_EQ(
      MAL_GetPMFunctionProfileSetting(controller["ProfileManagement/ConfiguredProfile/Port0/Function1"].tag, &function),
      0u);
  EXPECT_THAT((std::array<uint32_t, 3>{function.Protocol, function.FunctionNumber, function.MACAddress[5]}), Each(2));
  for (const uint32_t number : {15u, kLeave}) EXPECT_EQ(MAL_SetMaxFunctionNumber(controller.tag, number), 0u);
  EXPECT_EQ(provider.sentTo("SetMaxFunctionNumber"), (Sent{{"15"}, {kNotGiven}}));
}

TEST_F(Controller, ProfilesThatDoNotFitAreRefusedOrCut) {
  MAL_PROFILE_SECTION section{.ProfileId = 18, .NumPorts = 7};
  EXPECT_EQ(MAL_SetPortProtocols(controller.tag, &section), 4u);
  section.NumPorts = 2;
  section.Ports[1].NumFunctions = 17;
  EXPECT_EQ(MAL_SetPortProtocols(controller.tag, &section), 4u);
  EXPECT_THAT(provider.calls(), IsEmpty());

  zari::Node& management = controller["ProfileManagement"];
  for (int i = 0; i < 18; ++i) management["ActiveProfile/Port0"].addInstance("Function", {{"Protocol", "nic"}});
  MAL_PROFILE_INFO info{};
  ASSERT_EQ(MAL_GetProfileInfo(controller.tag, &info), 0u);
  EXPECT_EQ(info.Active.Ports[0].NumFunctions, 16u);
  EXPECT_EQ(info.Active.Ports[0].Functions[15].Protocol, 0u);
  for (int i = 4; i < 33; ++i) management.addInstance("Profile");
  EXPECT_EQ(MAL_GetProfileInfo(controller.tag, &info), 191u);
}

}  // namespace
}  // namespace test
