/*
 * Runs the numbered operations of LRM_KettorTest against a simulated chip and compares the text
 * that they print. Some operations change the chip and others print its state, so several tests
 * write with one number and read back with another. The log formatting helpers are also called
 * directly, with replies that claim more than they hold.
 */
#include <hbarm/kettor.h>

#include "cna/kettor/logs.h"
#include "support/sabrel_test.h"

namespace test {
namespace {

using testing::EndsWith;

class KettorConsole : public SabrelTest {
 protected:
  // Captures the console while the operation runs and checks its status as well, so a caller that
  // only compares text still fails on an unexpected status. Parameters left out are zero.
  std::string run(uint32_t operation, std::array<uint32_t, 6> p = {}, RM_STATUS expected = 0) {
    RM_STATUS status = 0;
    const std::string printed =
        consoleOf([&] { status = LRM_KettorTest(wwpn(0), operation, p[0], p[1], p[2], p[3], p[4], p[5]); });
    EXPECT_EQ(status, expected) << "operation " << operation;
    return printed;
  }

  const std::string rule = "\n" + std::string(75, '-');
};

TEST_F(KettorConsole, EveryCounterHasItsName) {
  EXPECT_THAT(run(21), HasSubstr("\n eq_cputx0_cecount               : 1\n"));
  EXPECT_THAT(run(21), EndsWith("\n dce_port1_tx_pause_pfc          : 191\n"));
  EXPECT_THAT(run(31, {3}), EndsWith("\n rx_priority_pause : 51\n"));
  EXPECT_THAT(run(31, {4}), EndsWith("\n tx_class_other_frames_bad : 24\n"));
  EXPECT_THAT(run(27, {3}), EndsWith("\n ig_error_count: 6\n eg_drop_count:  7\n ig_drop_count:  8\n"));
}

TEST_F(KettorConsole, LogsAreListedOldestFirst) {
  // The log has three slots. "four" therefore overwrites "one" in slot 0, and the listing starts
  // at slot 1, the oldest entry left.
  for (const char* line : {"one", "two", "three", "four"}) asic().logs[0].write(line);
  asic().logs[1].write(std::string(24, 'x'));
  EXPECT_THAT(run(28), EndsWith("\n  4         3      24    events\n  9         4      24    fip\n"));
  EXPECT_THAT(run(29, {0}), EndsWith("\nLog 0: events" + rule + "\n  1: two\n  2: three\n  0: four\n"));

  asic().refusals[13] = 1;
  EXPECT_THAT(run(29, {99}), EndsWith("\nLog 1: fip" + rule + "\n  0: " + std::string(24, 'x') + "\n"));
  run(29, {2}, 21);

  // Forces a panic, which leaves the entry that operation 30 lists next.
  run(10);
  EXPECT_THAT(run(30), EndsWith("\nRegsGp[1f]   = 0000c025\nLogPresent   = 00000001\nNumEntries   = 00000002"
                                "\nEntrySize    = 24.\nHead Entry   = 1.\n\nPanic Log" +
                                rule + "\n  0: forced panic\n"));
}

TEST(KettorLogs, NothingBeyondTheReplyIsListed) {
  // Eight bytes of header are followed by just three of content. At two bytes an entry, one whole
  // entry fits; the odd "c" is dropped, whatever count is claimed.
  const sim::Data reply{0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(hbarm::logEntriesText({.entries = 500, .entrySize = 2}, reply), "\n  0: ab");
  EXPECT_THAT(hbarm::logsListedIn(reply), IsEmpty());
  EXPECT_EQ(hbarm::panicEntriesText(reply), "");
}

TEST(KettorLogs, TheRoomForTheListIsNoMoreThanItsCountCanDescribe) {
  // A header of 8 bytes and as many 28-byte records as a 16-bit count can state. Room is the
  // stated size plus 8, held to this limit: 56 gives 64, while UINT32_MAX must not wrap round to
  // 7.
  constexpr uint32_t kLongest = 8 + 0xFFFF * 28;
  const std::pair<uint32_t, uint32_t> rooms[] = {
      {56, 64}, {kLongest - 8, kLongest}, {kLongest, kLongest}, {0xFF000038, kLongest}, {UINT32_MAX, kLongest}};
  for (const auto& [stated, room] : rooms) {
    EXPECT_EQ(hbarm::roomForLogList({.LogConfigSize = stated}).size(), room) << stated;
  }
}

TEST_F(KettorConsole, WhatIsWrittenShowsInTheReadings) {
  // Three values are passed but the count is 2, so the third word still reads as zero.
  run(6, {0x100, 2, 0xA, 0xB, 0xC});
  EXPECT_THAT(run(5, {0x100, 3}), EndsWith("\nWord Dump\n0000: 0000000a 0000000b 00000000\n"));
  run(7, {0x0256, 0x4B000001, 0x0256, 0x4B000002, 5});
  EXPECT_THAT(run(24), EndsWith("0 = 02:56:4b:00:00:01\nMac Address 1 = 02:56:4b:00:00:02\nFlags = 00000005\n"));
  run(8, {1, 1});
  EXPECT_THAT(run(26, {1}), EndsWith("\nMode = 1 (Enabled)\n"));
  run(2);
  run(3);
  EXPECT_THAT(run(25),
              HasSubstr("abcd0002 (Golden)\nFwVersion    = 02016107 (2.1a7) \nMaintStatus  = 00000001 (Maint"));
  EXPECT_THAT(run(22), HasSubstr("\nCurrent\n Port: 0\n  FcoeCos     = 00000003\n  PauseType   = 00000001\n"));
  EXPECT_THAT(run(23), HasSubstr("\n07f0: 000000ff 00000000 00000100 00000000"));
  asic().transceiverPages[256] = 'Z';
  EXPECT_THAT(run(32), HasSubstr("\nByte Dump\n0000: 5a 00"));
}

TEST_F(KettorConsole, RefusedArgumentsPrintAndSendNothing) {
  // Operation, first two parameters, expected status. Operation 6 has six parameters, of which the
  // address and the count take two, so a count of 5 asks for more values than can be passed.
  const std::array<uint32_t, 4> refused[] = {{11, 0, 0, 4}, {5, 0, 1025, 21}, {6, 0, 5, 4},
                                             {26, 2, 0, 4}, {27, 4, 0, 21},   {31, 6, 0, 21}};
  for (const auto& [operation, p1, p2, status] : refused) EXPECT_EQ(run(operation, {p1, p2}, status), "");
  EXPECT_THAT(asic().requests, IsEmpty());
}

}  // namespace
}  // namespace test
