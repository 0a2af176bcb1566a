/*
 * Checks the calls that reach into the hardware: PCI space, memory, registers, resets, dumps,
 * loopback and the firmware log, with a few module calls. Many depend on the kind of board, so the
 * same call is tried on kUlmar and kBrevik and must refuse one of them. Tests tell a refusal by
 * the library from one by the driver through the recorded callback ids. Loopback and the log also
 * have an order: configure, use, then end or stop.
 */
#include "sim/firmware/hardware.h"

#include <hlk/diagnostics.h>
#include <hlk/firmware_log.h>
#include <hlk/module.h>
#include <hlk/raw_access.h>

#include <cstring>
#include <numeric>

#include "sim/driver/events.h"
#include "sim/services/dumps.h"
#include "sim/services/firmware_log.h"
#include "sim/services/module.h"
#include "sim/traffic/loopback.h"
#include "support/boards_test.h"

namespace test {
namespace {

using sim::Data;
using sim::Memory;
using Hardware = BoardsTest;

TEST_F(Hardware, PciSpaceIsReadInWordsAndWrittenInBytes) {
  Data bytes{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(WritePciCfg(kFennix, bytes.data(), 0x800, 6), 0u);
  EXPECT_EQ(ReadPciCfg(kFennix, bytes.data(), 0x800, 8), 0u);
  // Six bytes were written, so the last two words read back as 5, 6, 0, 0 at the end. A write may
  // have such a length, while a read of 6 is refused below.
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 4, 5, 6, 0, 0));
  EXPECT_EQ(HLK_ReadPciCfg(kFennix, bytes.data(), 0, 4), 0u);
  EXPECT_EQ(Memory(bytes).le32(0), 0xF4005A10u);

  driver.forgetCalls();
  EXPECT_EQ(HLK_ReadPciCfg(kFennix, bytes.data(), 0, 6), 1u);
  EXPECT_EQ(HLK_ReadPciCfg(kFennix, bytes.data(), 4100, 4), 1u);
  EXPECT_EQ(WritePciCfg(kFennix, bytes.data(), 2, 4), 1u);
  // The three calls above must fail in the library. Offset 4096 is tried after this check because
  // its 22 comes from further down.
  EXPECT_THAT(driver.callIds(), IsEmpty());
  EXPECT_EQ(WritePciCfg(kFennix, bytes.data(), 4096, 4), 22u);
}

TEST_F(Hardware, MemoryAndRegistersBelongToOlderBoards) {
  uint32_t word = 0xCAFEF00D;
  // Little-endian, the word is stored as 0D F0 FE CA from 0x70FFE. The last two bytes land at
  // 0x71000 and 0x71001, so the read there returns 0xCAFE with zeros above.
  EXPECT_EQ(WriteMem(kUlmar, &word, 0x70FFE, 4), 0u);
  EXPECT_EQ(WriteCtlReg(kUlmar, &word, 12), 0u);
  EXPECT_EQ(port(kUlmar).part<sim::ControlRegisters>().values[12], 0xCAFEF00Du);
  EXPECT_EQ(ReadMem(kUlmar, &word, 0x71000, 4), 0u);
  EXPECT_EQ(word, 0xCAFEu);
  EXPECT_EQ(ReadCtlReg(kUlmar, &word, 8), 0u);
  EXPECT_EQ(word, 0x00C00000u);

  EXPECT_EQ(ReadMem(kUlmar, &word, 0, 4097), 1u);
  EXPECT_EQ(ReadMem(kBrevik, &word, 0, 4), 4u);
  EXPECT_EQ(WriteCtlReg(kBrevik, &word, 0), 2u);
  driver.fail({.callback = 117});
  EXPECT_EQ(ReadMem(kUlmar, &word, 0, 4), 22u);
}

TEST_F(Hardware, TheFullResetNeedsADriverThatOffersIt) {
  // The remainder by 4 is 0 for modes 0 and 4, the two outside the range, which give 4. Modes 1 to
  // 3 succeed.
  for (const uint32_t mode : {0, 1, 2, 3, 4}) EXPECT_EQ(HLK_ResetAdapter(kBrevik, mode), mode % 4 == 0 ? 4u : 0u);
  host.part<sim::DriverRevision>().resetsAllFirmware = false;
  EXPECT_EQ(HLK_ResetAdapter(kBrevik, 3), 4u);
  // The single 3 is from the loop; the later request for mode 3 was refused before it reached the
  // port.
  EXPECT_THAT(port(kBrevik).part<sim::Resets>().modes, ElementsAre(1, 2, 3));
}

TEST_F(Hardware, APortGoesOfflineToWarmStartAndBack) {
  for (const uint32_t code : {2, 3, 1}) {
    EXPECT_EQ(HLK_SetDumpEnv(kUlmar, code), code);
    // Code 0 asks instead of setting, and reports the code set just before.
    EXPECT_EQ(HLK_SetDumpEnv(kUlmar, 0), code);
    EXPECT_EQ(HLK_SetDumpEnv(kBrevik, code), 0u);
  }
  EXPECT_EQ(driver.calls(123).front().word(24), 20u);
  EXPECT_EQ(HLK_SetDumpEnv(kBrevik, 4), 4u);
  EXPECT_EQ(port(kBrevik).part<sim::DriverDumps>().induced, 1u);
  // The state word of the reply is changed to 5, yet the call returns the code it was given.
  driver.after(123, [](const sim::Request& reply) { reply.setWord(16, 5); });
  EXPECT_EQ(HLK_SetDumpEnv(kUlmar, 2), 2u);
}

TEST_F(Hardware, ADriverRegionTellsItsWholeLengthButMovesSixteenBytes) {
  port(kUlmar).part<sim::DriverDumps>().regions[3] = Data(20, 7);
  Data buffer(20);
  uint32_t length = 0;
  // Both calls have the same arguments; what differs is length. At 0 the first is refused with 3
  // and leaves the full length behind, which lets the second succeed.
  EXPECT_EQ(HLK_GetDriverDumpRegion(kUlmar, 3, buffer.data(), &length), 3u);
  EXPECT_EQ(HLK_GetDriverDumpRegion(kUlmar, 3, buffer.data(), &length), 0u);
  EXPECT_EQ(length, 20u);
  // Byte 15 is the last one delivered. Byte 16 is still 0 although length says 20, so a caller
  // cannot take length as the amount copied.
  EXPECT_THAT(Memory(buffer).bytes(15, 2), ElementsAre(7, 0));
  EXPECT_EQ(HLK_GetDriverDumpRegion(kUlmar, 8, buffer.data(), &length), 4u);
  EXPECT_EQ(HLK_GetDriverDumpRegion(kBrevik, 3, buffer.data(), &length), 2u);
}

TEST_F(Hardware, ALoopbackReturnsTheBytesSentUntilItEnds) {
  Data sent(65536);
  // Values wrap around after 255, so the buffer repeats from 3 upwards.
  std::iota(sent.begin(), sent.end(), 3);
  for (const uint32_t board : {kUlmar, kBrevik}) {
    Data received(sent.size());
    const HLK_LOOPBACK test{65536, sent.data(), received.data()};
    ASSERT_EQ(HLK_ConfigLoopback(board, 2, 15), 0u);
    // The caller's mode 2 arrives at the port as 4, so the library translates it.
    EXPECT_EQ(port(board).part<sim::Loopback>().mode, 4u);
    EXPECT_EQ(HLK_RunLoopbackTest(board, &test), 0u);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(HLK_EndLoopback(board), 0u);
    // Once ended, the loopback has to be configured again before a test can run.
    EXPECT_EQ(HLK_RunLoopbackTest(board, &test), 6u);
  }
  EXPECT_EQ(HLK_ConfigLoopbackV2(kBrevik, 0xFFFFFFFF, 0, 15), 3u);
  EXPECT_EQ(HLK_ConfigLoopbackV2(kBrevik, 2, 0, 15), 0u);
  EXPECT_EQ(port(kBrevik).part<sim::Loopback>().linkWord, 2u);
  port(kBrevik).part<sim::Loopback>().plugFitted = false;
  EXPECT_EQ(HLK_ConfigLoopback(kBrevik, 2, 15), 2u);
}

TEST_F(Hardware, TheFirmwareLogIsReadWholeAcrossItsWrap) {
  HLK_FWLOG_CONFIG config{.action = 2, .level = 3};
  ASSERT_EQ(HLK_FwLogConfig(kBrevik, &config), 0u);
  EXPECT_EQ(HLK_FwLogConfig(kBrevik, &config), 6u);
  Data written(262144 + 1000);
  // A period of 251 does not divide the buffer size, so bytes taken from the wrong turn of the
  // ring would not match.
  std::generate(written.begin(), written.end(), [n = 0]() mutable { return n++ % 251; });
  port(kBrevik).part<sim::FirmwareLog>().append(written);
  HLK_FWLOG_REQUEST position{};
  // A running log cannot be read: 9 is returned until action 1 has stopped it.
  EXPECT_EQ(HLK_GetFwLog(kBrevik, &position), 9u);

  // The first stop succeeds and the second says 7, but both fill in level and size. The config is
  // rebuilt each time, so those values come from the call.
  for (const uint32_t result : {0u, 7u}) {
    config = {.action = 1};
    EXPECT_EQ(HLK_FwLogConfig(kBrevik, &config), result);
    EXPECT_EQ(config.level, 3);
    EXPECT_EQ(config.bufferSize, 262144u);
  }
  ASSERT_EQ(HLK_GetFwLog(kBrevik, &position), 0u);
  // This is the place of the last byte written: 263144 bytes end at index 263143, which is 262144
  // + 999, one wrap and offset 999.
  EXPECT_EQ(position.lwpd_offset, 999u);
  EXPECT_EQ(position.lwpd_wrap_count, 1u);

  Data log(262144);
  // The oldest surviving byte lies just after the last one written, at 1000. Reading from there to
  // the end and then the first 1000 bytes restores the order, starting at written[1000].
  HLK_FWLOG_REQUEST older{.readOffset = 1000, .readSize = 261144, .buffer = log.data()};
  HLK_FWLOG_REQUEST newer{.readSize = 1000, .buffer = &log[261144]};
  EXPECT_EQ(HLK_GetFwLog(kBrevik, &older), 0u);
  EXPECT_EQ(HLK_GetFwLog(kBrevik, &newer), 0u);
  EXPECT_TRUE(std::equal(log.begin(), log.end(), written.begin() + 1000));

  config = {.action = 5};
  EXPECT_EQ(HLK_FwLogConfig(kBrevik, &config), 4u);
  config = {};
  EXPECT_EQ(HLK_FwLogConfig(kUlmar, &config), 2u);
  port(kBrevik).part<sim::FirmwareLog>().ring.clear();
  EXPECT_EQ(HLK_FwLogConfig(kBrevik, &config), 3u);
}

TEST_F(Hardware, TheModuleCallsPassTheDriversAnswersOn) {
  HLK_SIGNATURE theirs{};
  HLK_SIGNATURE ours{};
  ASSERT_EQ(CallVer(&theirs, &ours), 0u);
  EXPECT_EQ(std::memcmp(&theirs, &ours, 72), 0);
  const char message[64] = "hello";
  EXPECT_EQ(LogMsg(message), 0u);
  EXPECT_THAT(host.part<sim::KernelLog>().lines, ElementsAre("hello"));
  EXPECT_EQ(EventTest(1, 0x202, 0x010200), 0u);
  EXPECT_EQ(port(1).part<sim::Events>().waiting.back().fcId, 0x010200u);
  Data record(6276);
  EXPECT_EQ(HLK_GetPCIIds(5, record.data()), 0u);
  EXPECT_EQ(Memory(record).le32(4), 0x12u);
  EXPECT_EQ(ModInfo(record.data()), 0u);
  // A status set by the driver is handed on unchanged. The platform failure further down is
  // instead turned into the call's own code, 3.
  driver.fail({.callback = 95, .status = 0x0BAD0077});
  EXPECT_EQ(ModInfo(record.data()), 0x0BAD0077u);

  HLK_TRUNK_INFO trunk{};
  port(kFennix).part<sim::TrunkRecord>().links = 0x31;
  EXPECT_EQ(HLK_GetTrunkInfo(kFennix, &trunk), 0u);
  EXPECT_EQ(trunk.links, 0x31);
  EXPECT_EQ(HLK_GetTrunkInfo(kUlmar, &trunk), 2u);
  driver.fail({.callback = 4118, .platformResult = 22});
  EXPECT_EQ(HLK_GetTrunkInfo(kFennix, &trunk), 3u);
}

TEST_F(Hardware, ALoopbackModeOutsideTheDriversCodesIsRefusedUnsent) {
  for (const uint32_t mode : {3u, 0xFFFFFFFFu}) {
    EXPECT_EQ(HLK_ConfigLoopback(kBrevik, mode, 15), 3u) << mode;
    // Here the mode is the third argument; the second is the link word, kept at the valid 2 so
    // that the mode alone causes the refusal.
    EXPECT_EQ(HLK_ConfigLoopbackV2(kBrevik, 2, mode, 15), 3u) << mode;
  }
  EXPECT_THAT(driver.callIds(), IsEmpty());
  EXPECT_FALSE(port(kBrevik).part<sim::Loopback>().mode);
}

}  // namespace
}  // namespace test
