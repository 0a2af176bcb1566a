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

}  // namespace
}  // namespace test
