#include "dump_test.h"
#include "support/converged_test.h"

namespace test {
namespace {

using ConvergedDump = ConvergedTest;

TEST_F(ConvergedDump, AFunctionGetsOnlyATextFile) {
  chooseDumpDirectory();
  ASSERT_EQ(Dump_UserInitiatedEpt(0, kNic, nullptr), 0u);
  EXPECT_THAT(dumpFiles(), ElementsAre("simhost_02564bc000000000_231114-221320.txt"));
  expectInOrder(dumpFile(".txt"), {"Driver Version\n Driver Name: ", "CNA Information: Adapter Model",
                                   " Port WWPN/MAC: 02-56-4b-c0-00-00\n", "Operational FW Version: ",
                                   "Boot Bios State: ", "ZARI Report:\n\nTotal Reported Nodes: 0\n\nDump File End\n"});
  EXPECT_THAT(dumpFile(".txt"), Not(HasSubstr("Driver Parameters")));
  EXPECT_EQ(Dump_DeleteDumpFiles(kNic), 0u);

  ASSERT_EQ(Dump_UserInitiatedEpt(0, fcoe(), nullptr), 0u);
  EXPECT_THAT(dumpFiles(), SizeIs(1));
  expectInOrder(dumpFile(".txt"), {"Driver Type: ", " Port WWPN/MAC: 10:00:",
                                   "HBA Information: Adapter Model\n Model: VKD102C\n"
                                   " Description: Vorkad VKD102C 10Gb FCoE Adapter\n",
                                   "HBA Information: Adapter WWN", "Driver Parameters: Table", "ZARI Report:"});
}

TEST_F(ConvergedDump, ABrevikFcoePortAddsTheReportToItsStoredDump) {
  chooseDumpDirectory();
  sim::Port& function = restartWith(sim::brevikFcoe());
  function.part<sim::StoredDumps>().store(sim::Data(8, 'a'));
  ASSERT_EQ(Dump_DriverDumpEpt(0, nullptr, 0), 0u);
  EXPECT_THAT(dumpFile(".txt"), HasSubstr("ZARI Report:"));
  ASSERT_EQ(Dump_UserInitiatedEpt(0, nameOf(function), nullptr), 0u);
  EXPECT_THAT(dumpFiles(".bin"), SizeIs(2));
}

TEST_F(ConvergedDump, ANullArgumentAnswersItsErrorAndTouchesNothing) {
  chooseDumpDirectory();
  FILE* const untouched = stdin;
  FILE *text = untouched, *dmp = untouched, *cee = untouched, *bin = untouched;
  struct Case {
    const char* story;
    std::function<RM_STATUS()> call;
    RM_STATUS expected;
  };
  for (const Case& c : {
           Case{"no id", [&] { return Dump_CreateDumpFiles(nullptr, &text, &dmp, &cee, &bin, 0xFE05, 0); }, 33},
           {"no text stream", [&] { return Dump_CreateDumpFiles("ID", nullptr, &dmp, &cee, &bin, 0xFE05, 0); }, 33},
           {"no serial buffer", [&] { return Dump_GetQZSerialNumber(controller.tag, nullptr, 64); }, 4},
           {"no serial buffer of a function", [] { return Dump_GetCNASerialNumber(kNic, nullptr, 1); }, 4},
       }) {
    EXPECT_EQ(c.call(), c.expected) << c.story;
    EXPECT_THAT((std::array{text, dmp, cee, bin}), Each(untouched)) << c.story;
    EXPECT_THAT(dumpFiles(), IsEmpty()) << c.story;
  }
  char serial[64]{};
  ASSERT_EQ(Dump_GetQZSerialNumber(controller.tag, serial, 64), 0u);
  EXPECT_STREQ(serial, "VK27000000");
}

}  // namespace
}  // namespace test
