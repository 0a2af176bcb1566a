#include "mal/dump.h"
#include "tree_test.h"

namespace test {
namespace {

using namespace hbarm;
using testing::FieldsAre;
using testing::StrEq;

class FirmwareLog : public TreeTest {
 protected:
  RM_EVENTLOG_CONFIG_DATA read(uint32_t maskWidth = 3) {
    RM_EVENTLOG_CONFIG_DATA config{};
    EXPECT_EQ(GetQzEventLogConfigDataAll(controller.tag, &config, maskWidth), 0u);
    return config;
  }

  zari::Node& log = controller["ExtFATData"];
};

TEST_F(FirmwareLog, AModulesLevelAndMasksReadBack) {
  RM_EVENTLOG_MODULE_CONFIG module{{{3, 0x21, 9, "ram"}, {-1, -1, 0, "UART"}, {1, 1, 1, "TFTP"}}, "DCBX"};
  ASSERT_EQ(SetQzEventLogConfigDataModule(controller.tag, &module, 3), 0u);
  EXPECT_STREQ(module.Entries[0].Mode, "RAM");
  EXPECT_THAT(provider.callNames(), ElementsAre("PCIFunctionMask", "PortMask", "TraceLevel"));
  EXPECT_EQ(log["ExtFATModule1/ExtFATMode1/TraceLevel"].value, "48");

  const RM_EVENTLOG_CONFIG_DATA config = read();
  EXPECT_THAT(config, FieldsAre(2048, 32, 2, 3, 3, StrEq("Circular"), testing::_));
  EXPECT_STREQ(config.Modules[1].ModuleName, "DCBX");
  EXPECT_THAT(config.Modules[1].Entries[0], FieldsAre(15, 255, 4, StrEq("UART")));
  EXPECT_THAT(config.Modules[1].Entries[1], FieldsAre(3, 0x21, 9, StrEq("RAM")));
  EXPECT_EQ(read(2).Modules[1].Entries[1].PCIFunctionMask, 1);
}

TEST_F(FirmwareLog, ABadModuleChangesNothing) {
  std::pair<RM_EVENTLOG_MODULE_CONFIG, uint32_t> cases[]{
      {{{{1, 1, 4, "RAM"}}, ""}, 21},       {{{{1, 1, 4, "RAM"}}, "Other"}, 21}, {{{{1, 1, 4, "DISK"}}, "Link"}, 21},
      {{{{16, 1, 4, "RAM"}}, "Link"}, 21},  {{{{1, 16, 4, "RAM"}}, "Link"}, 21}, {{{{1, -2, 4, "RAM"}}, "Link"}, 21},
      {{{{1, 1, 4, "NVRAM"}}, "Link"}, 21}, {{{{1, 1, 12, "RAM"}}, "Link"}, 1},
  };
  for (auto& [module, status] : cases) EXPECT_EQ(SetQzEventLogConfigDataModule(controller.tag, &module, 2), status);
  EXPECT_THAT(provider.calls(), IsEmpty());
}

TEST_F(FirmwareLog, ModulesAndMasksAreCutToTheRecord) {
  for (int i = 3; i < 70; ++i) zari::addLogModule(log, "M" + std::to_string(i));
  log["ExtFATModule63/ExtFATMode0"].set({{"PortMask", "0x1e"}, {"TraceLevel", "-1"}});
  RM_EVENTLOG_CONFIG_DATA config = read();
  EXPECT_EQ(config.NumSupportedModules, 64u);
  EXPECT_THAT(config.Modules[63].Entries[0], FieldsAre(0xE, 255, 0, StrEq("UART")));
  log["ExtFATModule0/ExtFATMode0/TraceLevel"].value = "3";
  EXPECT_EQ(GetQzEventLogConfigDataAll(controller.tag, &config, 3), 1u);
}

TEST_F(FirmwareLog, AllModulesAreSwitchedAtOnce) {
  EXPECT_EQ(SetQzEventLogTraceLevel(controller.tag, 7, 0, 0, 0, 0), 21u);
  EXPECT_EQ(SetQzEventLogTraceLevel(controller.tag, 12, 1, 0, 0, 0), 1u);
  EXPECT_EQ(SetQzEventLogTraceLevel(controller.tag, 7, 1, 0, 0, 5), 0u);
  EXPECT_EQ(SetQzEventLogTraceLevel(controller.tag, 1, 0, 1, 0, 0), 0u);
  EXPECT_EQ(provider.sentTo("EnableLoggingOnAllModules"), (Sent{{"16", "Yes", "No", "No", "Yes"}}));
  EXPECT_EQ(provider.sentTo("DisableLoggingOnAllModules"), (Sent{{"No", "Yes", "No", "No"}}));
  EXPECT_EQ(read().Modules[2].Entries[1].TraceLevel, 1);
  EXPECT_EQ(SetQzDefaultLoggingConfig(controller.tag), 0u);
  EXPECT_EQ(read().Modules[2].Entries[1].TraceLevel, 4);
}

TEST_F(FirmwareLog, DumpsLeaveTheirFiles) {
  EXPECT_EQ(GenerateEfdDump(controller.tag, 2, "/tmp/a.efd", 0), 0u);
  EXPECT_EQ(readFile("/tmp/a.efd"), "ARM log from DDR");
  EXPECT_EQ(GenerateCoreDump(controller.tag, "", "/tmp/a.core"), 0u);
  EXPECT_TRUE(exists("/tmp/a.core"));
  EXPECT_EQ(GenerateCoreDump(controller.tag, "dead", "/nowhere/a.core"), 33u);
  EXPECT_EQ(provider.sentTo("RetrieveDuomarkCoreDump"),
            (Sent{{"/tmp/a.core", kNotGiven}, {"/nowhere/a.core", "dead"}}));

  EXPECT_EQ(GenerateEfdDump(controller.tag, 3, "/tmp/a.efd", 0), 4u);
  EXPECT_EQ(GenerateEfdDump(controller.tag, 0, nullptr, 0), 4u);
  EXPECT_EQ(GenerateCoreDump(controller.tag, "", nullptr), 37u);
}

}  // namespace
}  // namespace test
