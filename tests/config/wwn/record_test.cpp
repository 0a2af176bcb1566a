#include "config/wwn/record.h"

#include <sstream>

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

}  // namespace
}  // namespace test
