/*
 * Checks the library's log: when it is written, what the mask in its configuration lets through,
 * and that a pipe in place of either file blocks nothing. Discovery reads the configuration, so a
 * test writes that file first and then discovers. The last test stands apart and checks the time
 * stamp on given moments.
 */
#include <fcntl.h>
#include <hlk/hlk.h>
#include <sys/stat.h>

#include "base/file.h"
#include "support/boards_test.h"
#include "support/host_files.h"
#include "support/test_time.h"

namespace test {
namespace {

class LibraryLog : public BoardsTest {
 protected:
  // Left empty so that no discovery happens before the test has placed its configuration.
  void SetUp() override {}

  std::string logOfOneGoodAndOneFailedCall(const std::string& configuration) {
    writeFile("/scratch/libhlk.conf", configuration);
    // The log grows from round to round; the old size lets the function return just what this
    // round added.
    const size_t before = readFile(kLog).size();
    discover();
    RefreshInformation(1);
    // Set after the first refresh, so one success and one failure follow the discovery. The status
    // appears in the log as xbad0020.
    driver.fail({.status = 0x0BAD0020, .times = 1});
    RefreshInformation(1);
    return readFile(kLog).substr(before);
  }

  const std::string kLog = "/scratch/log/libhlk.log";
};

TEST_F(LibraryLog, IsOffWithoutItsConfigurationFile) {
  EXPECT_EQ(discover(), 6u);
  EXPECT_FALSE(exists(kLog));
}

TEST_F(LibraryLog, EachDiscoveryReadsTheMaskAgain) {
  freezeClock(951'782'400);
  const std::string lead = "2000-02-29T00:00:00        RefreshInformation: +[0-9]+ ";
  const std::string ids = " id\\[[0-9]+:[0-9]+\\]\n";
  // In the order of the configurations below: the line at an index is the one that mask 1, 2, 4 or
  // 8 selects.
  const std::vector<std::string> lines{
      "hlk_mgmt_init: +[0-9]+ Init handle\\[0x1\\] refcnt\\[1:1\\]" + ids,
      lead + "cmd ok:     TMFC_MGMT_HBA_REFRESHINFO brd\\[1\\]" + ids,
      lead + "cmd err:    TMFC_MGMT_HBA_REFRESHINFO brd\\[1\\] stat\\[x0:xbad0020\\]" + ids,
      lead + "call: TMFC_MGMT_HBA_REFRESHINFO" + ids,
  };
  // The number is the second word, read as hexadecimal, whatever the first word says. The lone f
  // has no second word, and with chosen at 4 none of the four lines may appear.
  for (size_t chosen = 0; const char* configuration : {"LogLevel 1", "LogLevel 0x2\n", " any\n4", "LogLevel 8", "f"}) {
    const std::string log = logOfOneGoodAndOneFailedCall(configuration);
    EXPECT_THAT(log, HasSubstr("Lib[12.8.351.24] Vendor[CRV:tmfc-mgmt] Version[2.0.1-4] Callbacks[94]\n"));
    EXPECT_THAT(log, Not(ContainsRegex("cmd err: +TMFC_MGMT_INITBRDS")));
    for (size_t line = 0; line < lines.size(); ++line) {
      EXPECT_EQ(testing::Value(log, ContainsRegex(lines[line])), line == chosen) << lines[line] << " in\n" << log;
    }
    ++chosen;
  }
  EXPECT_THAT(readFile(kLog), HasSubstr("**Start log conf[any x4]\n"));
}

TEST_F(LibraryLog, TellsOfAMissingDriverWhateverTheMask) {
  writeFile("/scratch/libhlk.conf", "LogLevel 0");
  driver.loaded = false;
  EXPECT_EQ(discover(), 0u);
  EXPECT_THAT(readFile(kLog), HasSubstr("Management init failure: x13. Check if driver is loaded"));
  // The failed start must leave nothing behind that stops a later discovery once the driver is
  // there.
  driver.loaded = true;
  EXPECT_EQ(discover(), 6u);
}

// Administrators point logs at pipes, and a configuration may be one by mistake: no call waits on either.
TEST_F(LibraryLog, AConfigurationThatIsAPipeHoldsUpNoDiscovery) {
  // An ordinary open for reading would wait here until some process opened the pipe for writing.
  ASSERT_EQ(mkfifo("/scratch/libhlk.conf", 0600), 0);
  EXPECT_EQ(discover(), 6u);
}

TEST_F(LibraryLog, APipeThatNobodyReadsHoldsUpNoCall) {
  writeFile("/scratch/libhlk.conf", "LogLevel ffffffff");
  ASSERT_EQ(mkfifo(kLog.c_str(), 0600), 0);
  EXPECT_EQ(discover(), 6u);
  // Far more than a pipe holds.
  for (int call = 0; call < 2'000; ++call) EXPECT_EQ(RefreshInformation(1), 0u);

  // O_NONBLOCK lets the read return at once even if the pipe is empty.
  const hlk::base::Descriptor reader(open(kLog.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  std::string start(256, '\0');
  // A failed read returns -1, which converted to size_t would be a huge length. Taken as 0 it
  // leaves an empty string, and the check below fails cleanly.
  start.resize(static_cast<size_t>(std::max<ssize_t>(read(reader.get(), start.data(), start.size()), 0)));
  EXPECT_THAT(start, HasSubstr("**Start log conf[LogLevel xffffffff]"));
}

TEST(TimeStamp, FollowsTheGregorianCalendar) {
  // The moments test the leap year rule for centuries: 2100 has no 29 February, so its 1 March
  // comes a day earlier, whereas 2400 has one.
  const std::pair<time_t, const char*> moments[] = {{0, "1970-01-01T00:00:00"},
                                                    {978'307'199, "2000-12-31T23:59:59"},
                                                    {4'107'542'400, "2100-03-01T00:00:00"},
                                                    {13'574'563'200, "2400-02-29T00:00:00"}};
  for (const auto& [seconds, expected] : moments) {
    const timeval time{seconds, 0};
    char text[24];
    // The result is the length without the terminator, 19 characters, which fits the 24 bytes
    // given.
    EXPECT_EQ(tmfc_GetTimeOfDay(&time, text, sizeof text), 19);
    EXPECT_STREQ(text, expected);
  }
}

}  // namespace
}  // namespace test
