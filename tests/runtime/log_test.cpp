/*
 * Checks the text that the process log and the hex dumps write, byte for byte where the time and
 * process do not enter, and the length that the interval timer reports. The clock is frozen first,
 * so times can be foretold.
 */
#include "runtime/log.h"

#include "base/file.h"
#include "runtime/tracing/hex_dump.h"
#include "runtime/tracing/interval_timer.h"
#include "support/host_files.h"
#include "support/host_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

TEST(ProcessLog, LinesBeginWithTheirNewlineAndFollowTheMask) {
  Options.LOG_MODE = 0x1000;
  // LogFp is not open yet, so this text is dropped and the file starts with the board line.
  trace(LogBit::Locks, "before there is a log");
  LogFp = std::fopen("/tmp/log", "a");
  // One second before March 2000 in UTC. The local date may fall in either month, hence 0[23] in
  // the pattern.
  freezeClock(951'868'799);

  trace(LogBit::Locks | LogBit::LockResults, "board=%d", 3);
  traceText(LogBit::Locks, " and more");
  trace(LogBit::Errors, "not asked for");
  // Written as it stands: the %d is not taken as a format.
  LogMessage(LogFp, "100%d");
  EXPECT_THAT(
      readFile("/tmp/log"),
      testing::MatchesRegex("\n\\(0[23]-[0-9]+-2000 ..:..:59\\) pid=[0-9]+, th=-?[0-9]+, board=3 and more\n100%d"));
}

TEST(ProcessLog, HexDumpsKeepTheirTextColumnInPlace) {
  const std::string data = std::string(32, 'x') + std::string("AB\0 D", 5);
  // A row holds 32 bytes as eight words. The second has 5 bytes, so 27 * 2 digits and 6 gaps
  // between words are filled with blanks.
  LogWords(openStream("/tmp/log", "a").get(), data.data(), 37, "Title");
  EXPECT_THAT(readFile("/tmp/log"), testing::EndsWith(" 78787878 " + std::string(32, 'x') + "\n  0020: 41420020 44" +
                                                      std::string(27 * 2 + 6, ' ') + " AB. D"));

  EXPECT_EQ(consoleOf([&] { DumpBytesAscii(&data[32], 5); }),
            "\nByte Dump\n0000: 41 42 00 20 44 " + std::string(33, ' ') + "AB..D");
  // Here 5 counts words, not bytes, and each is printed as a little-endian number: 41 42 00 20
  // becomes 20004241.
  EXPECT_EQ(consoleOf([&] { DumpWords(&data[16], 5); }),
            "\nWord Dump\n0000: 78787878 78787878 78787878 78787878\n0010: 20004241");
}

TEST(IntervalTimer, CountsItsFractionIn1024Nanoseconds) {
  freezeClock(10);
  // Starting 900 ms into a second and stopping 100 ms into another makes the difference borrow
  // from the seconds: 1.2 s, whose 200,000,000 ns / 1024 give 195312.
  advanceClock(900ms);
  cvn_start_timer();
  advanceClock(1200ms);
  // Setting the time of day during a call does not change its length.
  stepWallClock(-1h);
  cvn_stop_timer();
  uint32_t seconds = 0;
  uint32_t fraction = 0;
  diff_timer(&seconds, &fraction);
  EXPECT_EQ(seconds, 1u);
  EXPECT_EQ(fraction, 195312u);
}

}  // namespace
}  // namespace test
