#include <hbarm/brevik_test.h>

#include "dump_test.h"
#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/link/link_diagnostics.h"

namespace test {
namespace {

class BrevikConsole : public LibraryTest {
 protected:
  void SetUp() override { restartWith(sim::brevikG5()); }

  std::string run(RM_STATUS expected, uint32_t test, const char* p1 = nullptr, const char* p2 = nullptr) {
    RM_STATUS status = 0;
    const std::string console =
        consoleOf([&] { status = LRM_BrevikTest(wwpn(0), test, p1, p2, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_EQ(status, expected) << test << ": " << console;
    return console;
  }
};

TEST_F(BrevikConsole, WritesListsReadsBackAndDeletesAnObject) {
  writeFile("/scratch/in", "twelve bytes");
  run(0, 6, "/xrom/fc.xrom", "/scratch/in");
  EXPECT_EQ(run(0, 1, "/xrom"), "ObjectCount for /xrom is 1\n");
  EXPECT_EQ(run(0, 2, "/xrom/fc.xrom"), "ObjectSize for /xrom/fc.xrom is 12\n");
  EXPECT_THAT(run(0, 3),
              AllOf(StartsWith("Size\t\tName\n"), HasSubstr("12       \t/xrom/fc.xrom\n"), Not(HasSubstr("wol"))));
  EXPECT_THAT(
      run(0, 4, "/xrom"),
      StartsWith(
          "/xrom directory object count: 1\n\n\t/xrom/fc.xrom:\tType: 0x0 (Normal)    bytes: 12    \tRevName: "));
  EXPECT_THAT(run(0, 5, "/xrom/fc.xrom", "/scratch/out"),
              EndsWith("ObjectSize: 12 bytes\n12 bytes read\n12 bytes written\n"));
  EXPECT_EQ(readFile("/scratch/out"), "twelve bytes");
  run(0, 7, "/xrom/fc.xrom");
  EXPECT_THAT(run(3, 7, "/xrom/fc.xrom"), EndsWith("Error: Cannot find object: /xrom/fc.xrom\n"));
}

TEST_F(BrevikConsole, AHostFileThatIsNotWrittenWholeIsAFailure) {
  port(0).part<sim::FlashObjects>().objects["/cfg/odd"] = sim::Data(5, 'x');
  run(0, 5, "/cfg/odd", "/scratch/out");
  EXPECT_EQ(readFile("/scratch/out"), "xxxxx");
  mountVolume("/full", 16384);
  fillVolume("/full");
  EXPECT_THAT(run(1, 5, "/cfg/odd", "/full/out"), EndsWith("5 bytes read\n0 bytes written\n"));
}

TEST_F(BrevikConsole, RefusesBadArgumentsAndOtherFamilies) {
  EXPECT_EQ(
      run(4, 5, "/a"),
      "Error:  Output FileName not specified\nSyntax: fabctl BrevikTest <wwpn> 5 <ObjectName> <Output FileName>\n");
  EXPECT_EQ(run(4, 1), "Error:  Invalid ObjectName\nSyntax: fabctl BrevikTest <wwpn> 1 <ObjectName>\n");
  const std::string longest(103, 'a');
  run(3, 2, longest.c_str());
  EXPECT_EQ(run(4, 4, longest.c_str()), "Error: ObjectName too big, limit 103\n");
  run(4, 9, "16");
  run(4, 10, "0", "2");
  run(4, 12);
  setLogMode(0x1);
  EXPECT_EQ(LRM_BrevikTest(kNoSuchPort, 3, "", "", "", "", "", ""), 5u);
  EXPECT_THAT(logText(), Not(HasSubstr("LRM_BrevikTest")));
  restartWith(sim::fennix());
  run(2, 3);
}

TEST_F(BrevikConsole, DrivesDumpsAndLinkDiagnostics) {
  run(0, 8);
  EXPECT_EQ(port(0).part<sim::StoredDumps>().count(), 1u);
  sim::LinkDiagnostics& link = port(0).part<sim::LinkDiagnostics>();
  run(0, 9, "0x05");
  EXPECT_TRUE(link.inDiagnosticState);
  run(0, 10, "0", "0");
  link.phases = {{1, 1, false, 0x64}, {2, 3, true, 4, 5}};
  EXPECT_THAT(run(0, 11), EndsWith("----------\n   0   0     1           1           64\n   1   1     3           2    "
                                   "                   4          5\n"));
}

}  // namespace
}  // namespace test
