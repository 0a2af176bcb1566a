/*
 * Sends mailbox commands to simulated boards and checks the result, the number of sends and
 * pauses, the failure recorded in gErrorData and the state the board ends in. Registers, memory
 * words and faults are planted on the simulated port before the command runs. A fault without
 * `times` stays in force, so loops that set one clear it and the request history at the start of a
 * round. Several commands exist on one generation of boards alone, which is why tests switch
 * between kUlmar, kBrevik and kFennix.
 */
#include "adapter/mailbox/board_control.h"
#include "adapter/mailbox/commands.h"
#include "adapter/temperature.h"
#include "sim/driver/link.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/hardware.h"
#include "sim/firmware/identity.h"
#include "sim/firmware/link/link_engine.h"
#include "sim/firmware/settings.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

class MailboxCommands : public LibraryTest {
 protected:
  sim::Mailboxes& mailboxes(uint32_t board) { return port(board).part<sim::Mailboxes>(); }
};

TEST_F(MailboxCommands, ABusyAdapterIsAskedAgain) {
  mailboxes(kUlmar).stayBusy(0x10, 2);
  // Discards pauses left from the setup, so the check below sees just those of this command.
  takePauses();
  XriReply reply{};
  ASSERT_EQ(ReadXri(kUlmar, reply), 0u);
  EXPECT_EQ(ByteReader(reply).le32(), 512u);
  // Two busy answers and the one that succeeds make three sends, with a pause after each busy
  // answer.
  EXPECT_THAT(mailboxes(kUlmar).received(0x10), SizeIs(3));
  EXPECT_THAT(takePauses(), ElementsAre(500ms, 500ms));
}

TEST_F(MailboxCommands, EachFailureHasItsResultAndIsRecorded) {
  // Statuses 0xFD and 0xFF are retried up to 16 sends and recorded as 0; the other rows give up
  // after one send. In the last two rows the mailbox itself reports 0 and the driver's status
  // decides, with the translated result being what is recorded.
  const struct {
    uint16_t status;
    uint32_t driverStatus, result;
    size_t sends;
    uint16_t recorded;
  } cases[] = {
      {0xFA, 0, 231, 1, 0xFA},        {0xFD, 0, 0xFD, 16, 0},         {0xFF, 0, 1, 16, 0},
      {0x33, 0, 0xFFFFFFFF, 1, 0x33}, {0, 0x0BAD005A, 0xFC, 1, 0xFC}, {0, 0x0BAD0004, 0xFE, 1, 0xFE},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.result);
    mailboxes(kUlmar).clearFaults();
    mailboxes(kUlmar).forget();
    mailboxes(kUlmar).fail({.status = row.status, .driverStatus = row.driverStatus});
    takePauses();
    // The marker 0xEE shows that a failed command leaves the caller's reply alone.
    XriReply reply{0xEE};
    EXPECT_EQ(ReadXri(kUlmar, reply), row.result);
    EXPECT_EQ(reply[0], 0xEE);
    EXPECT_THAT(mailboxes(kUlmar).received(), SizeIs(row.sends));
    // A pause follows the sixteenth send too, so there are 16 pauses and not 15.
    EXPECT_THAT(takePauses(), SizeIs(row.sends == 16 ? 16 : 0));
    EXPECT_EQ(gErrorData.load().mbxCommand, 0x10);
    EXPECT_EQ(gErrorData.load().mbxStatus, row.recorded);
  }
}

TEST_F(MailboxCommands, CommandsKeepToTheirGeneration) {
  Config4Reply config{};
  TopologyReply topology{};
  EXPECT_EQ(DownLink(kBrevik), 0xFFFFFFFFu);
  EXPECT_EQ(ReadConfig4(kUlmar, config), 1u);
  EXPECT_EQ(ReadTopology(kUlmar, topology), 1u);
  ASSERT_EQ(ReadTopology(kFennix, topology), 0u);
  EXPECT_EQ(topology[50], 1);

  ASSERT_EQ(ReadForcedLinkSpeed(kBrevik, config), 0u);
  // Without a forced speed the call gives 2 and the speed field reads 0xFFFF.
  port(kBrevik).part<sim::PortSettings>().forcedSpeed = 0;
  EXPECT_EQ(ReadForcedLinkSpeed(kBrevik, config), 2u);
  EXPECT_EQ(ByteReader(config, 22).le16(), 0xFFFF);

  // ReadTopology translates statuses its own way: 0xFF becomes 150, where ReadXri gives 1. As the
  // fault hits just once, a retry would have succeeded, so these results also show that none is
  // made.
  for (const auto& [status, result] : {std::pair{0xFC, 148u}, {0xFE, 254u}, {0xFA, 231u}, {0xFF, 150u}, {7, 1u}}) {
    mailboxes(kFennix).fail({.status = static_cast<uint16_t>(status), .times = 1});
    EXPECT_EQ(ReadTopology(kFennix, topology), result);
  }
}

TEST_F(MailboxCommands, CountersAreReadAndClearedOnBothGenerations) {
  for (const uint32_t board : {kUlmar, kBrevik}) {
    StatusReply status{};
    LinkStatusReply errors{};
    ASSERT_EQ(ReadStatus(board, status, false), 0u);
    EXPECT_EQ(ByteReader(status, 44).le32(), 111u);
    ASSERT_EQ(ResetPortStatistics(board), 0u);
    ASSERT_EQ(ReadStatus(board, status, false), 0u);
    EXPECT_THAT(status, Each(0));
    ASSERT_EQ(ReadLinkStatus(board, errors), 0u);
    // The reset clears the link error counters on kBrevik, while kUlmar still reports its 222.
    EXPECT_EQ(ByteReader(errors, 88).le32(), board == kUlmar ? 222u : 0u);
  }
}

TEST_F(MailboxCommands, OnlyTheSettableFieldsOfLinkAndRingAreSent) {
  ASSERT_EQ(ConfigLink(kUlmar, {1, 2, 3, 4, 5, 6, 7, 8}), 0u);
  ConfigReply link{};
  ASSERT_EQ(ReadConfig(kUlmar, link), 0u);
  // Words 0 and 2 read back as 0 because ConfigLink does not send the 1 and 3 given for them.
  EXPECT_THAT((ByteReader(link).read<std::array<uint32_t, 8>>()), ElementsAre(0, 2, 0, 4, 5, 6, 7, 8));

  ASSERT_EQ(ConfigRing(kUlmar, {0xF3, 2, 3, 0xFF, 5, 6, 7, 8}), 0u);
  RingConfigReply ring{};
  ASSERT_EQ(ReadRconfig(kUlmar, ring), 0u);
  // Two bytes are masked: 0xF3 loses its high nibble and 0xFF is cut to its two low bits, so both
  // become 3.
  EXPECT_THAT(std::vector(ring.begin(), ring.begin() + 8), ElementsAre(3, 2, 3, 3, 5, 6, 7, 8));
  ASSERT_EQ(ResetRing(kUlmar), 0u);
  ASSERT_EQ(ReadRconfig(kUlmar, ring), 0u);
  EXPECT_THAT(ring, Each(0));

  ASSERT_EQ(DownLink(kUlmar), 0u);
  EXPECT_EQ(port(kUlmar).part<sim::Link>().state, 1);
  // The fifth word holds the flags that reach the link; the 9s are fillers that must not end up
  // there.
  ASSERT_EQ(InitLink(kUlmar, {9, 9, 9, 9, 0x42}), 0u);
  EXPECT_EQ(port(kUlmar).part<sim::LinkEngine>().initFlags, 0x42);
}

TEST_F(MailboxCommands, UlaIsWrittenOfflineAndTheBoardAlwaysComesBack) {
  ASSERT_EQ(WriteUla(kUlmar, {7, 9}), 0u);
  std::array<uint32_t, 2> words{};
  ASSERT_EQ(ReadUla(kUlmar, words), 0u);
  EXPECT_THAT(words, ElementsAre(7, 9));
  // Makes the commands fail from here on. The write then fails, yet the board has to be brought
  // back online.
  mailboxes(kUlmar).fail({});
  EXPECT_NE(WriteUla(kUlmar, {1, 1}), 0u);
  EXPECT_EQ(port(kUlmar).state, sim::BoardState::Online);
}

TEST_F(MailboxCommands, DataBeyondOneMailboxIsRefused) {
  port(kUlmar).part<sim::AdapterMemory>().setWord(0x2064, 0xCAFE);
  std::array<uint32_t, 27> words{};
  // 26 words are the most one mailbox returns. The address 0x2003 is rounded down to 0x2000, so
  // word 25 comes from 0x2000 + 100 = 0x2064.
  ASSERT_EQ(DumpMemory(kUlmar, std::span(words).first(26), 0x2003), 0u);
  EXPECT_EQ(words[25], 0xCAFEu);
  EXPECT_EQ(DumpMemory(kUlmar, words, 0x2000), 0xFFFF0000u);
  EXPECT_EQ(UpdateConfig(kUlmar, sim::Data(109), 17, 109), 4u);
}

TEST_F(MailboxCommands, AdapterStateFollowsTheReadyBitsAndTheSelfTest) {
  // Both ready bits give 2 and one gives 3. Without them the self-test word counts: 0x41 means 1,
  // but with bit 24 set it becomes an error code, 0xFFF40041. The last row shows that such an
  // error outranks the ready bits.
  const struct {
    uint32_t hostStatus, selfTest, state;
  } cases[] = {
      {0xC00000, 0, 2},
      {0x400000, 0, 3},
      {0, 0x41, 1},
      {0, 0x01000041, 0xFFF40041},
      {0, 0x01000232, 0xFFF40008},
      {0xC00000, 0x01000132, 0xFFF40007},
  };
  for (const auto& row : cases) {
    port(kUlmar).part<sim::ControlRegisters>().values[8] = row.hostStatus;
    port(kUlmar).part<sim::AdapterMemory>().setWord(0xA4, row.selfTest);
    EXPECT_EQ(GetAdapterState(kUlmar), row.state);
  }
  EXPECT_EQ(GetAdapterState(kBrevik), 0xFFFE0000u);
}

TEST_F(MailboxCommands, PolledModeStopsAtAFailedWriteAndEndsOnline) {
  auto& registers = port(kUlmar).part<sim::ControlRegisters>().values;
  // Lets the first register write pass and fails the second, so register 20 must still be
  // unwritten. With the fault used up, the second SetPolledMode completes.
  driver.fail({.callback = 120, .after = 1, .times = 1});
  EXPECT_EQ(SetPolledMode(kUlmar), 0xFFFD0000u);
  EXPECT_FALSE(registers.contains(20));
  EXPECT_EQ(port(kUlmar).state, sim::BoardState::Online);
  EXPECT_EQ(SetPolledMode(kUlmar), 0u);
  EXPECT_EQ(registers[0], 0xFFFFFFFFu);
  EXPECT_EQ(registers[20], 0xFFFFu);
}

TEST_F(MailboxCommands, OnlyThePlainRestartEndsOnline) {
  const std::pair<uint32_t (*)(uint32_t), sim::BoardState> cases[] = {{Restart, sim::BoardState::Online},
                                                                      {AutomaticRestart, sim::BoardState::Offline},
                                                                      {InitializeTarvin, sim::BoardState::Offline}};
  for (const auto& [operation, state] : cases) {
    driver.forgetCalls();
    EXPECT_EQ(operation(kUlmar), 0u);
    // Skips the first state change and checks the second, which carries 18 for all three
    // operations.
    EXPECT_EQ(driver.calls(123).at(1).word(24), 18u);
    EXPECT_EQ(port(kUlmar).state, state);
    // Two of the operations leave the board offline; the next one has to start online.
    setOnline(kUlmar);
  }
}

TEST_F(MailboxCommands, OnlyOverheatingFailsTheTemperature) {
  uint32_t temperature = 0;
  for (const uint32_t board : {kUlmar, kFennix}) {
    EXPECT_EQ(GetBoardTemp(board, &temperature), 0u);
    EXPECT_EQ(temperature, 0x505A2Du);
    // An ordinary failure is reported as success with temperature 0. Overheating is the exception,
    // with 231 and 0xFFFFFF.
    mailboxes(board).fail({.times = 1});
    EXPECT_EQ(GetBoardTemp(board, &temperature), 0u);
    EXPECT_EQ(temperature, 0u);
    port(board).adapter.part<sim::Sensor>().overheated = true;
    EXPECT_EQ(GetBoardTemp(board, &temperature), 231u);
    EXPECT_EQ(temperature, 0xFFFFFFu);
    EXPECT_EQ(gErrorData.load().mbxStatus, 0xFA);
  }
  // This older family does not report a temperature, so even an overheated sensor yields success
  // and 0.
  restartWith(sim::olderAdapter(0xF700)).adapter.part<sim::Sensor>().overheated = true;
  EXPECT_EQ(GetBoardTemp(0, &temperature), 0u);
  EXPECT_EQ(temperature, 0u);
}

TEST_F(MailboxCommands, FruVpdComesInThirteenPieces) {
  sim::Data& eeprom = port(kUlmar).adapter.part<sim::FruEeprom>().bytes;
  // Values run from 1 to 251, so the first 0 in the output marks where copying stopped.
  for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<uint8_t>(i % 251 + 1);
  sim::Data vpd(1536);
  uint32_t capacity = 1000;
  EXPECT_EQ(GetFRUVPD(kUlmar, vpd.data(), &capacity), 191u);
  // Pieces are 116 bytes: eight make 928, and a ninth would reach 1044 and pass the capacity of
  // 1000.
  EXPECT_EQ(std::ranges::find(vpd, 0) - vpd.begin(), 928);

  capacity = 1536;
  ASSERT_EQ(GetFRUVPD(kUlmar, vpd.data(), &capacity), 0u);
  // Thirteen pieces of 116 bytes make 1508, the first position where buffer and EEPROM differ.
  EXPECT_EQ(std::ranges::mismatch(vpd, eeprom).in1 - vpd.begin(), 1508);
  mailboxes(kUlmar).fail({});
  EXPECT_EQ(GetFRUVPD(kUlmar, vpd.data(), &capacity), 251u);
}

}  // namespace
}  // namespace test
