/*
 * Captures what the inspection calls print for a maintainer at the console: adapter memory, flash
 * regions and the transceiver page. Each test prepares the simulated board, runs a call with its
 * output collected and checks the text together with the status.
 */
#include <hbarm/boot_params.h>
#include <hbarm/inspection.h>

#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "support/library_test.h"

namespace test {
namespace {

using testing::AllOf;

class Inspection : public LibraryTest {
 protected:
  // Arguments left out of the array are passed as 0.
  std::string inspect(uint32_t board, uint32_t operation, std::array<uint32_t, 3> with, RM_STATUS expected = 0) {
    return consoleOf(
        [&] { EXPECT_EQ(LRM_SecretCommand(wwpn(board), operation, with[0], with[1], with[2]), expected); });
  }
};

TEST_F(Inspection, PrintsMemoryARegionAndTheTransceiver) {
  // The dump starts one word below, at 0x2000, so a count of 2 is needed to reach this value.
  port(kUlmar).part<sim::AdapterMemory>().setWord(0x2004, 0x12345678);
  EXPECT_THAT(inspect(kUlmar, 1, {1, 0x2000, 2}), AllOf(HasSubstr("\n\nDump:"), HasSubstr("12345678")));

  port(kBrevik).part<sim::Regions>().write(5, {'t', 'e', 'x', 't'});
  // With 0x40000000 as the last argument the region's text is printed without its heading.
  EXPECT_THAT(inspect(kBrevik, 1, {2, 5, 0x40000000}), AllOf(HasSubstr("text"), Not(HasSubstr("DUMP Type 2:"))));
  EXPECT_THAT(inspect(kUlmar, 1, {2, 0, 5}), AllOf(HasSubstr("DUMP Type 2:"), HasSubstr("READ_NV_PARMS:")));
  EXPECT_THAT(inspect(kBrevik, 1, {3}), AllOf(HasSubstr("\n Identifier:    3h"), HasSubstr("\n VendorName:    ")));
}

TEST_F(Inspection, AFailurePrintsNothing) {
  EXPECT_EQ(inspect(kUlmar, 1, {2, 9, 5}, 1), "");
  EXPECT_EQ(inspect(kUlmar, 1, {4}, 2), "");
  EXPECT_EQ(inspect(kUlmar, 3, {}, 21), "");
  port(kUlmar).part<sim::Mailboxes>().fail({.status = 0xFFF7});
  EXPECT_EQ(inspect(kUlmar, 1, {1, 0, 1}, 217), "");
}

TEST_F(Inspection, TheWalkHeadsEveryRegionAndReportsTheLast) {
  // Region 32 is the last one visited; its absence gives the walk 217, but its heading is still
  // printed.
  port(kUlmar).part<sim::Regions>().remove(32);
  const std::string text = inspect(kUlmar, 2, {}, 217);
  for (int region = 0; region <= 32; ++region) EXPECT_THAT(text, HasSubstr("\n\nRegion " + std::to_string(region)));
}

TEST_F(Inspection, ANullRecordPrintsTheBootRegionsThatExist) {
  // Region 9 exists and 8 does not, so the missing one must be skipped without ending the output.
  port(kUlmar).part<sim::Regions>().write(9, {'E', 'X', 'T', 'B'});
  EXPECT_THAT(consoleOf([&] { EXPECT_EQ(LRM_GetBootParamsX86(wwpn(kUlmar), nullptr), 0u); }),
              AllOf(HasSubstr("Region 0 Dump:"), Not(HasSubstr("Region 8 Dump:")), HasSubstr("EXTB"),
                    HasSubstr("Region 4 Dump:")));
}

}  // namespace
}  // namespace test
