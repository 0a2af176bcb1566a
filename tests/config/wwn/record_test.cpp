#include "config/wwn/record.h"

#include <sstream>

#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "support/library_test.h"

namespace test {
namespace {

using hbarm::CCvnWWN;
using hbarm::IOBuffer;
using WwnRecord = LibraryTest;

TEST_F(WwnRecord, OnlyTheLastReadIsReportedAndFactoryNamesStandInForStoredOnes) {
  sim::Regions& regions = port(kBrevik).part<sim::Regions>();
  const sim::Data address = regions[32];
  CCvnWWN record;
  record.SetAdapterAddress(kBrevik, wwpn(kBrevik));
  regions.remove(32);
  EXPECT_EQ(record.FillObject(99), 0u);
  EXPECT_FALSE(record.IsInitialized());

  regions.remove(0);
  EXPECT_EQ(record.FillObject(1), 1u);
  regions.write(32, address);
  EXPECT_EQ(record.FillObject(2), 0u);
  record.SetNVWWPN({});
  EXPECT_EQ(record.FillObject(1), 0u);
  EXPECT_EQ(record.GetNVWWPN(), wwpn(kBrevik));

  record.SetAdapterAddress(kUlmar, wwpn(kUlmar));
  port(kUlmar).part<sim::Mailboxes>().fail({.command = 2, .driverStatus = 0x0BAD0004});
  EXPECT_EQ(record.FillObject(99), 149u);
  EXPECT_FALSE(record.IsVolatileValid());
}

struct Training {
  const char* name;
  bool runsStoredNames;
  bool probeRefused;
  bool supported;

  friend void PrintTo(const Training& row, std::ostream* out) { *out << row.name; }
};

class VolatileTraining : public LibraryTest, public testing::WithParamInterface<Training> {};
INSTANTIATE_TEST_SUITE_P(Cases, VolatileTraining,
                         testing::Values(Training{"ProbeTaken", true, false, true},
                                         Training{"ProbeRefused", true, true, false},
                                         Training{"OtherNamesRunning", false, true, true}),
                         [](const auto& row) { return row.param.name; });

// On a port that runs its stored names, only a write of volatile names shows whether it takes them; a port that runs
// other names is running volatile ones.
TEST_P(VolatileTraining, FindsWhetherThePortTakesVolatileNames) {
  const auto [name, runsStoredNames, probeRefused, supported] = GetParam();
  CCvnWWN record;
  record.SetAdapterAddress(kBrevik, wwpn(kBrevik));
  record.SetWWNN(sim::toSnia(port(kBrevik).wwnn));
  ASSERT_EQ(record.FillObject(1), 0u);
  if (!runsStoredNames) record.SetWWPN(sim::toSnia(0x2001025357AA0001));
  if (probeRefused) port(kBrevik).part<sim::Mailboxes>().fail({.command = 0x32});
  EXPECT_EQ(record.VolatileTraining(), 0u);
  EXPECT_EQ(record.IsVolatileSupported(), supported);
  EXPECT_EQ(record.IsVolatileValid(), !runsStoredNames);
  EXPECT_EQ(port(kBrevik).part<sim::Names>().volatilePair, std::nullopt);
}

TEST_F(WwnRecord, ARecordNeedsABufferOneByteLongerThanItself) {
  IOBuffer tooShort(25, 96);
  IOBuffer tooFewFields(13, 97);
  IOBuffer buffer(14, 97);
  EXPECT_FALSE(CCvnWWN::initBuffer(&tooShort));
  EXPECT_FALSE(CCvnWWN::initBuffer(&tooFewFields));
  ASSERT_TRUE(CCvnWWN::initBuffer(&buffer));

  CCvnWWN written;
  written.SetAdapterAddress(3, wwpn(3));
  ASSERT_TRUE(written.pack(&buffer));
  EXPECT_FALSE(buffer.add(uint32_t{1}));
  std::stringstream file;
  ASSERT_TRUE(IOBuffer(buffer).write(file));

  CCvnWWN read;
  ASSERT_TRUE(buffer.read(file) && read.unpack(&buffer));
  EXPECT_TRUE(read == written);
  EXPECT_FALSE(buffer.read(file));
  read.SetWWPN({});
  EXPECT_FALSE(read == written || read != written);
}

// The manager's log shows each record in this form; every name has a value of its own, so a line that shows another
// field, or none, is seen.
TEST_F(WwnRecord, TheTextDumpShowsEachFieldOnItsOwnLine) {
  CCvnWWN record;
  const auto set = [&record](void (CCvnWWN::*setter)(HBA_NAME), uint8_t first) {
    (record.*setter)(sim::toSnia(0x1000025357000000 | first));
  };
  record.SetBoardNumber(3);
  set(&CCvnWWN::SetWWPN, 1);
  set(&CCvnWWN::SetWWNN, 2);
  record.SetPendingConfigFlag(hbarm::PendingChange::NonVolatile);
  set(&CCvnWWN::SetConfiguredWWPN, 3);
  set(&CCvnWWN::SetConfiguredWWNN, 4);
  set(&CCvnWWN::SetNVWWPN, 5);
  set(&CCvnWWN::SetNVWWNN, 6);
  set(&CCvnWWN::SetOriginalWWPN, 7);
  set(&CCvnWWN::SetOriginalWWNN, 8);
  record.SetVolatileSupportFlag(true);
  set(&CCvnWWN::SetVWWPN, 9);
  set(&CCvnWWN::SetVWWNN, 10);
  std::ostringstream text;
  text << record;
  EXPECT_EQ(text.str(),
            "Board:         3\n"
            "Current WWPN:  10:00:02:53:57:00:00:01\n"
            "Current WWNN:  10:00:02:53:57:00:00:02\n"
            "Config. Type:  2\n"
            "Config. WWPN:  10:00:02:53:57:00:00:03\n"
            "Config. WWNN:  10:00:02:53:57:00:00:04\n"
            "Non-vol.WWPN:  10:00:02:53:57:00:00:05\n"
            "Non-vol.WWNN:  10:00:02:53:57:00:00:06\n"
            "Manufac.WWPN:  10:00:02:53:57:00:00:07\n"
            "Manufac.WWNN:  10:00:02:53:57:00:00:08\n"
            "Vol. Support:  true\n"
            "Vol. Running:  false\n"
            "Volat.  WWPN:  10:00:02:53:57:00:00:09\n"
            "Volat.  WWNN:  10:00:02:53:57:00:00:0a\n");
}

}  // namespace
}  // namespace test
