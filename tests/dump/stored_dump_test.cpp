#include "dump_test.h"
#include "runtime/registry/adapter_locks.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/sli_config.h"
#include "support/failing_allocations.h"

namespace test {
namespace {

class StoredDump : public DumpTest {
 protected:
  sim::StoredDumps& store(uint32_t board = kBrevik) { return port(board).part<sim::StoredDumps>(); }

  static auto holdsImage(size_t size, char byte) {
    return EndsWith(std::string(size, byte) + std::string((4 - size % 4) % 4, '\0') + std::string("\x82\0\0\0", 4));
  }
};

TEST_F(StoredDump, EachGetsASetOfItsOwnAndANewOneFollows) {
  store().store(sim::Data(3000, 'a'));
  store().store(sim::Data(1001, 'b'));
  ASSERT_EQ(dump(kBrevik), 0u);
  const std::string base = "simhost_" + port(kBrevik).adapter.serialNumber + "_231114-2213";
  EXPECT_THAT(dumpFiles(), ElementsAre(base + "20.bin", base + "20.txt", base + "21.bin", base + "21.txt",
                                       base + "22.bin", base + "22.txt"));
  EXPECT_THAT(dumpFile(".bin", 0), holdsImage(3000, 'a'));
  EXPECT_THAT(dumpFile(".bin", 1), holdsImage(1001, 'b'));
  EXPECT_THAT(dumpFile(".bin", 2), holdsImage(2000, '\xF1'));
  EXPECT_EQ(store().count(), 0u);
  expectInOrder(
      dumpFile(".txt"),
      {"Adapter Serial Number", " Firmware Version: 12.6.0.0\n Service Processor Firmware Name: ",
       " Boot Bios State: 0\n FC Universal BIOS Version: 12.6.0.3", "Driver Parameters: Table", "Dump File End\n"});
}

TEST_F(StoredDump, OneCallCollectsThirtyTwoAtMost) {
  CRM_SetDumpRetentionCount(100);
  for (int count = 0; count < 33; ++count) store(kFennix).store(sim::Data(4));
  EXPECT_EQ(dump(kFennix), 0u);
  EXPECT_THAT(dumpFiles(".bin"), SizeIs(32));
  EXPECT_EQ(store(kFennix).count(), 1u);
}

TEST_F(StoredDump, AFullDiskLeavesItOnTheAdapterAndOlderSetsInPlace) {
  mountVolume(kDumps, 256 << 10);
  CRM_SetDumpRetentionCount(3);
  ASSERT_EQ(dump(kBrevik), 0u);
  const std::string older = dumpFile(".bin");
  store().store(sim::Data(3000, 'a'));
  fillVolume(kDumps);
  EXPECT_EQ(dump(kBrevik), 179u);
  EXPECT_EQ(Dump_DriverDumpEpt(kBrevik, nullptr, 0), 179u);
  EXPECT_EQ(store().count(), 1u);
  EXPECT_EQ(dumpFile(".bin"), older);
}

TEST_F(StoredDump, AForcedDumpThatNeverAppearsIsAFailure) {
  driver.after(21, [this](const sim::Request&) { store().dropOldest(); });
  EXPECT_EQ(dump(kBrevik), 37u);
  EXPECT_EQ(Dump_UserInitiatedEptV2(0, wwpn(kBrevik), nullptr, 0), 0u);
  driver.fail({.callback = 21});
  EXPECT_EQ(dump(kBrevik), 37u);
}

TEST_F(StoredDump, TheDriversCallTakesOnlyWhatIsThere) {
  EXPECT_EQ(Dump_DriverDumpEpt(kBrevik, nullptr, 0), 0u);
  EXPECT_EQ(Dump_DriverDumpEptV2(kBrevik, nullptr, 0), 0u);
  EXPECT_THAT(dumpFiles(), IsEmpty());

  store().store(sim::Data(8, 'a'));
  store().store(sim::Data(8, 'b'));
  ASSERT_EQ(Dump_DriverDumpEpt(kBrevik, nullptr, 0), 0u);
  EXPECT_THAT(dumpFiles(), SizeIs(4));
  EXPECT_THAT(dumpFile(".bin", 1), AllOf(HasSubstr("initiated by firmware"), holdsImage(8, 'b')));

  store().store(sim::Data(8, 'c'));
  port(kBrevik).part<sim::SliConfig>().refuse({.opcode = 0xAE});
  EXPECT_EQ(Dump_DriverDumpEpt(kBrevik, nullptr, 0), 0u);
  EXPECT_THAT(dumpFiles(), SizeIs(6));
}

TEST_F(StoredDump, ItStaysWhileAnotherPortOfTheAdapterIsBusy) {
  hbarm::closeHbaSemaphore();
  hbarm::createHbaSemaphore(hbarm::kServerMode);
  store().store(sim::Data(8));
  const hbarm::LongTaskLock held(kBrevik + 1);
  EXPECT_EQ(dump(kBrevik), 64u);
  EXPECT_THAT(dumpFile(".txt"), EndsWith("Dump File End\n"));
  EXPECT_EQ(store().count(), 1u);
}

TEST_F(StoredDump, ASerialNumberCannotSteerThePath) {
  for (const char* serial : {"../../x", "VK 1", ""}) {
    sim::AdapterModel model = sim::brevikG5();
    sim::storeVpd(useOnly(model), sim::vpdImage("Adapter", {{"SN", serial}}));
    restart();
    ASSERT_EQ(dump(0), 0u);
    EXPECT_THAT(dumpFiles(), AllOf(SizeIs(2), Each(StartsWith("simhost_NO_SERIAL_NUM_")))) << serial;
    Dump_DeleteDumpFiles(wwpn(0));
  }
}

TEST_F(StoredDump, TheDriversCallWithoutMemoryIsNoSuccess) {
  store().store(sim::Data(8, 'a'));
  for (const uint32_t board : {kBrevik, kUlmar}) {
    RM_STATUS status = 0;
    size_t failures = 0;
    {
      const FailingAllocations failing;
      status = Dump_DriverDumpEpt(board, nullptr, 0);
      failures = failing.failures();
    }
    EXPECT_EQ(status, 35u) << board;
    EXPECT_GT(failures, 0u);
  }
  EXPECT_EQ(store().count(), 1u);
  EXPECT_THAT(dumpFiles(), IsEmpty());
}

}  // namespace
}  // namespace test
