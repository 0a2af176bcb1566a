#include <hbarm/mal/enumerations.h>
#include <hbarm/mal/iscsi.h>
#include <hbarm/mal/paths.h>

#include <future>

#include "tree_test.h"

namespace test {
namespace {

class Client : public TreeTest {
 protected:
  uint32_t get(std::string path, uint32_t capacity = 256) {
    length = capacity;
    return MAL_GetPropValFromPath(path.data(), value, &length, &code);
  }
  uint32_t set(std::string path, const std::string& text) {
    return MAL_SetPropValFromPath(path.data(), text.c_str(), text.size(), &code);
  }
  uint32_t run(std::string path, std::vector<std::string> arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    return MAL_DoActionFromPath(path.data(), pointers.size(), pointers.data(), &code);
  }

  char value[256]{};
  uint32_t length = 0;
  uint32_t code = 0;
};

const std::string kBeacon = "/Melvant0/PortDiscoveryAndConfiguration0/Beacon";

TEST_F(Client, AttachingGivesBothVersionsOrNeither) {
  char service[256] = "";
  char hierarchy[256] = "";
  provider.fail({.operation = Operation::Init, .status = 14, .times = 1});
  EXPECT_EQ(MAL_ZARI_Init(service, hierarchy), 64u);
  provider.fail({.name = "ZARIHierarchyVersion", .times = 1});
  EXPECT_EQ(MAL_ZARI_Init(service, hierarchy), 114u);
  EXPECT_STREQ(service, "");

  EXPECT_EQ(MAL_ZARI_Init(service, hierarchy), 0u);
  EXPECT_STREQ(service, "4.2.310.0");
  EXPECT_STREQ(hierarchy, "2.7");
  EXPECT_EQ(MAL_ZARI_Exit(), 0u);
}

TEST_F(Client, ABusyProviderShowsOnlyBehindTheLookups) {
  provider.fail({.status = 14});
  const uint32_t serial = controller["SerialNumber"].tag;
  uint32_t count = 1;
  EXPECT_EQ(MAL_get_property_val(controller.tag, serial, value, 256), 64u);
  EXPECT_EQ(MAL_set_property_val(controller.tag, serial, "x", 1), 64u);
  EXPECT_EQ(MAL_refresh_group(controller.tag), 64u);
  EXPECT_EQ(MAL_get_node_tag(0, "Melvant0", &code, 1), 114u);
  EXPECT_EQ(MAL_get_valid_instances(0, "Melvant", &code, &count), 114u);
  EXPECT_EQ(MAL_ZARI_Exit(), 114u);
}

TEST_F(Client, AValueWrittenByPathReadsBack) {
  EXPECT_EQ(set("/Melvant0/FFVName", "12.00.01"), 0u);
  EXPECT_EQ(get("\\melvant0//FFVName"), 0u);
  EXPECT_STREQ(value, "12.00.01");
  EXPECT_EQ(length, 256u);

  for (const char* malformed : {"Melvant0/FFVName", "/A", "///", ""}) EXPECT_EQ(get(malformed), 4u) << malformed;
  EXPECT_EQ(get("/Melvant0/Nothing"), 27u);
  EXPECT_EQ(set("/Melvant0/FFVName", ""), 4u);
  refuse("FFVName", 88, Operation::Write);
  EXPECT_EQ(set("/Melvant0/FFVName", "x"), 114u);
  EXPECT_EQ(code, 88u);
}

TEST_F(Client, RetryingWithTheLengthToldEndsWithTheWholeValue) {
  EXPECT_EQ(get("/Melvant0/SerialNumber", 4), 7u);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(get("/Melvant0/SerialNumber", length), 7u);
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(get("/Melvant0/SerialNumber", length), 0u);
  EXPECT_STREQ(value, "VK27000000");
}

TEST_F(Client, ArgumentsGoToTheirDescribedPlaces) {
  EXPECT_EQ(run(kBeacon, {"state=Enabled=x", "Colour=red", "Duration=5"}), 0u);
  const std::vector<std::vector<std::string>> refused{{"State=Enabled"},
                                                      {"Duration=5", "State"},
                                                      {"Duration=5", "State="},
                                                      {"Duration=5", "State=Enabled", "a=1", "b=2"}};
  for (const auto& arguments : refused) EXPECT_EQ(run(kBeacon, arguments), 4u) << arguments.back();
  EXPECT_EQ(provider.sentTo("Beacon"), (Sent{{"5", kNotGiven, "Enabled", kNotGiven, kNotGiven, kNotGiven}}));

  provider.fail({.operation = Operation::Action, .status = 9});
  EXPECT_EQ(run(kBeacon, {"Duration=5", "State=Enabled"}), 114u);
  EXPECT_EQ(code, 9u);
  provider.fail({.operation = Operation::Describe, .status = 14});
  EXPECT_EQ(run(kBeacon, {}), 14u);
}

TEST_F(Client, InstancesWithGapsEnumerateAsTags) {
  uint32_t list[1024];
  uint32_t count = 1024;
  ASSERT_EQ(MAL_EnumerateHbas(controller.tag, 1, &count, list), 0u);
  EXPECT_THAT(std::vector(list, list + count), ElementsAre(nic.tag, controller["NICPhysicalHBA2"].tag));
  count = 1023;
  EXPECT_EQ(MAL_EnumerateHbas(controller.tag, 4, &count, list), 29u);
  count = 1024;
  EXPECT_EQ(MAL_EnumerateHbas(controller.tag, 4, &count, list), 21u);
  refuse("NICPhysicalHBA2", 1, Operation::Lookup);
  EXPECT_EQ(MAL_EnumerateHbas(controller.tag, 1, &count, list), 114u);
}

TEST_F(Client, EachEnumerationLooksInItsOwnPlace) {
  uint32_t list[1024];
  uint32_t count = 0;
  const auto last = [&](auto enumerate, auto... arguments) {
    count = 1024;
    return enumerate(arguments..., &count, list) == 0 && count != 0 ? provider.root.findTag(list[count - 1])->name : "";
  };
  EXPECT_EQ(last(MAL_EnumerateMelvants), "Melvant1");
  EXPECT_EQ(last(MAL_EnumerateHbas, controller.tag, 0), "PortDiscoveryAndConfiguration1");
  EXPECT_EQ(last(MAL_EnumerateHbas, controller.tag, 2), "iSCSIPhysicalHBA0");
  EXPECT_EQ(last(MAL_EnumerateHbas, iscsi.tag, 3), "LogicalHBA0");
  EXPECT_EQ(last(MAL_EnumerateTargets, iscsi.tag), "Target0");
  EXPECT_EQ(last(MAL_EnumerateTargetSubGroup, target.tag, 1), "Session0");
  EXPECT_EQ(last(MAL_EnumerateTargetSubGroup, target.tag, 2), "LUN0");
  EXPECT_EQ(last(MAL_EnumerateProfiles, controller.tag), "Profile3");
  EXPECT_EQ(last(MAL_EnumerateProtocols, list[1]), "Protocol1");
  EXPECT_EQ(last(MAL_EnumeratePMPorts, controller.tag, "ActiveProfile"), "Port1");
  EXPECT_EQ(last(MAL_EnumeratePMPortFunctions, list[0]), "Function1");
  EXPECT_EQ(last(MAL_EnumerateChannels, cnaPort.tag), "Channel3");
  EXPECT_THAT(provider.callNames(), ElementsAre("ChannelManagement"));
}

TEST_F(Client, TheTraceShowsEachCallAndWhyItFailed) {
  openLog(0x80000);
  const std::string tag = std::to_string(provider.root["ZARIDebugLevel"].tag);
  MAL_SetZariDebugLevel(3);
  get("/Nothing");
  EXPECT_EQ(logText(), "\nget_node_tag:     parent=0, name=ZARIDebugLevel, type=2: tag=" + tag +
                           "\n"
                           "\nset_property_val: parent=0, tag=" +
                           tag +
                           ", val=3, len=1:  OK\n"
                           "\nget_node_tag:     parent=0, name=Nothing, type=0: ERROR: status=1\n"
                           "\nget_last_status: string=No such node\n");
}

TEST_F(Client, AnActionWithItsStatusTracesBothOutcomes) {
  openLog(0x80000);
  provider.fail({.operation = Operation::Action, .status = 7, .lastStatusUnreadable = true});
  const MAL_ACTION_PARAMS params{{"image", "", "\xFF", "", "", "never traced"}};
  MAL_ACTION_RESULT result{};
  int32_t lastCode = 0;
  char text[600] = "preset";
  EXPECT_EQ(
      MAL_do_action_with_status(controller.tag, controller["UpgradeFlashROM"].tag, &params, &result, &lastCode, text),
      7u);
  EXPECT_THAT(logText(), testing::StartsWith("\ndo_action_with_status:        parent="));
  EXPECT_THAT(logText(),
              testing::EndsWith(":  \n  params[0]: image\n  params[2]: \xFF\n  ZARI_do_action: ERROR: status=7\n"
                                "\n  ZARI_get_last_status: ERROR: status=1\n  status_code = -1\n"
                                "  status_string = \n"));
}

TEST_F(Client, TheCriticalSectionHoldsBackOnlyThoseWhoEnterIt) {
  ASSERT_EQ(MAL_EnterCriticalSection(), 0u);
  auto rival = std::async(std::launch::async, [] { return MAL_EnterCriticalSection() + MAL_LeaveCriticalSection(); });
  EXPECT_EQ(MAL_SetZariDebugLevel(1), 0u);
  EXPECT_EQ(rival.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  EXPECT_EQ(MAL_LeaveCriticalSection(), 0u);
  EXPECT_EQ(rival.get(), 0u);
}

TEST_F(Client, LongLinesAreCutOneByOne) {
  openLog(0x80000);
  MAL_ACTION_PARAMS params{};
  for (auto& parameter : params.params) std::memset(parameter, 'p', 255);
  MAL_ACTION_RESULT result{};
  ASSERT_EQ(MAL_do_action(controller.tag, controller["RetrieveFwCliData"].tag, &params, &result, 0), 0u);
  EXPECT_THAT(logText(), testing::EndsWith("  params[4]: " + std::string(255, 'p') + "\nOK\n"));

  openLog(0x80000);
  get("/" + std::string(2000, 'n'));
  EXPECT_EQ(logText().find('\n', 1), 512u);
}

TEST_F(Client, NoSecretReachesTheTrace) {
  openLog(0x80000);
  const MAL_AUTH_INFO chap{"Mutual CHAP", "initiator-name", "hush-initiator", "target-name", "hush-the-target"};
  ASSERT_EQ(MAL_SetiSCSIAuthOptions(logicalHba.tag, &chap), 0u);
  MAL_ISCSI_LOGICAL_PROPERTIES initiator{};
  ASSERT_EQ(MAL_GetiSCSILogicalProperties(logicalHba.tag, &initiator), 0u);
  ASSERT_STREQ(initiator.Authentication.TargetSecret, "hush-the-target");

  const std::string path = "/Melvant0/iSCSIPhysicalHBA0/Target0/TargetLoginOptions/Authentication/";
  EXPECT_EQ(set(path + "targetsecret", "hush-by-its-path"), 0u);
  EXPECT_EQ(get(path + "TARGETSECRET"), 0u);
  EXPECT_EQ(run(path + "configurechap", {"AuthenticationMethod=Mutual CHAP", "InitiatorSecret=hush-as-argument"}), 0u);

  EXPECT_THAT(logText(), Not(HasSubstr("hush")));
  EXPECT_THAT(logText(),
              HasSubstr("  params[1]: initiator-name\n  params[2]: \n  params[3]: target-name\n  params[4]: \nOK\n"));
  EXPECT_THAT(logText(), HasSubstr("val=target-name\n"));
}

}  // namespace
}  // namespace test
