/*
 * Checks how the library finds boards, numbers them, holds its driver handle and moves boards
 * between states. Discovery gives consecutive board numbers to driver instances that may have
 * gaps, and later calls use those numbers. Discoveries share one registration, which is counted
 * and closed at the last release. The state tests read the driver's record of callback 123 to see
 * which requests were sent and in what order.
 */
#include <hlk/attributes.h>
#include <hlk/discovery.h>

#include <cstring>

#include "support/boards_test.h"
#include "support/test_time.h"

namespace test {
namespace {

// The empty SetUp leaves the first discovery to the test, which can arrange its host beforehand.
class Discovery : public BoardsTest {
  void SetUp() override {}
};

TEST_F(Discovery, NumbersBoardsAcrossGapsAndPassesOverConvergedFunctions) {
  // The first board is instance 0 and the gap takes 1 and 2. The quessa ports are 3 and 4 and get
  // no number, the dravon ports are 5 and 6, and the gap of 24 ends at 30. That leaves 31 for the
  // first fennix port.
  useOnly(sim::olderAdapter(0xF900));
  host.skipInstances(2);
  host.add(sim::quessaFcoe());
  host.add(sim::dravonFcoe()).ports[1].state = sim::BoardState::Offline;
  host.skipInstances(24);
  host.add(sim::fennix());  // Its second port would be instance 32.

  std::array<HLK_DIAG_ENV, 32> records;
  // Bytes still 0xEE afterwards were not written by discovery, neither inside a record nor in
  // those past the fourth.
  std::memset(records.data(), 0xEE, sizeof records);
  ASSERT_EQ(InitDiagEnv(records.data()), 4u);

  for (uint32_t board = 0; const uint32_t instance : {0, 5, 6, 31}) {
    HBA_PORTATTRIBUTES attributes{};
    EXPECT_EQ(records[board].driverInstance, instance);
    EXPECT_EQ(GetAdapterPortAttributes(board++, 0, &attributes), 0u);
    EXPECT_EQ(sim::fromSnia(attributes.PortWWN), port(instance).wwpn);
  }
  const sim::Memory third(&records[2], 100);
  EXPECT_THAT(third.bytes(0, 28), Each(0xEE));
  EXPECT_THAT(third.bytes(28, 25), ElementsAre(0x10, 0x5A, 0x04, 0x07, 0x12, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 6,
                                               0, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0));
  EXPECT_EQ(third.le64(92), 0xD5u);
  EXPECT_EQ(records[4].flags, 0xEEEEEEEE);
}

TEST_F(Discovery, BoardsBeyondTheCapacityAreUsableButNotStored) {
  // The return value counts the boards found, not those stored: the array takes two records, but
  // numbers up to 5 work below.
  ASSERT_EQ(HLK_InitDiagEnv(boards.data(), 2), 6u);
  EXPECT_THAT(sim::Memory(&boards[1], 108).bytes(40, 4), ElementsAre(1, 10, 1, 0));
  EXPECT_EQ(boards[2].pciId, 0u);
  EXPECT_EQ(getDrvBrdNum(5), 5u);
  EXPECT_EQ(getDrvBrdNum(6), 0xFFFFFFFF);

  HBA_PORTSTATISTICS statistics{};
  EXPECT_EQ(GetPortStatistics(32, 0, &statistics), 1u);
  EXPECT_EQ(RefreshInformation(0xFFFFFFFF), 1u);
  EXPECT_EQ(SetBrdEnv(32, 2), 0u);
}

TEST_F(Discovery, TheHandleLivesFromTheFirstRegistrationToTheLastRelease) {
  HLK_FreeDiagEnv();
  EXPECT_EQ(RefreshInformation(0), 1u);

  discover();
  // A second discovery adds a reference instead of another registration, so it takes two releases
  // to close the handle.
  discover();
  EXPECT_EQ(driver.registrations, 1u);
  FreeDiagEnv();
  EXPECT_EQ(RefreshInformation(0), 0u);
  HLK_FreeDiagEnv();
  EXPECT_EQ(driver.openHandles(), 0u);
  EXPECT_EQ(RefreshInformation(0), 1u);

  // One release too many must not drive the count below zero, or the next discovery and its single
  // release would no longer balance.
  HLK_FreeDiagEnv();
  EXPECT_EQ(discover(), 6u);
  HLK_FreeDiagEnv();
  EXPECT_EQ(driver.registrations, 2u);
  EXPECT_EQ(driver.openHandles(), 0u);
}

class BoardState : public BoardsTest {
 protected:
  std::vector<uint32_t> subcommands() {
    std::vector<uint32_t> sent;
    for (const sim::Call& call : driver.calls(123)) sent.push_back(call.word(24));
    return sent;
  }
};

TEST_F(BoardState, EachModeSendsItsSubcommand) {
  EXPECT_EQ(SetBrdEnv(1, 0), 1u);
  EXPECT_EQ(SetBrdEnv(1, 2), 2u);
  EXPECT_EQ(SetBrdEnv(1, 2), 2u) << "already ours, so only asked";
  EXPECT_EQ(SetBrdEnv(1, 3), 3u);
  EXPECT_EQ(SetBrdEnv(1, 4), 0u);
  EXPECT_EQ(SetBrdEnv(1, 5), 2u);
  EXPECT_EQ(SetBrdEnv(1, 1), 1u);
  // Subcommand 16 asks for the state. Mode 2 asks first and sends 18 just when a change is needed,
  // hence 16, 18 and then a lone 16. Modes 3, 5 and 1 send 19, 20 and 17 without asking; mode 4
  // returns 0 and adds nothing.
  EXPECT_THAT(subcommands(), ElementsAre(16, 16, 18, 16, 19, 20, 17));
}

TEST_F(BoardState, WaitsHalfAMinuteForABoardThatAnotherUserTookOffline) {
  port(0).state = sim::BoardState::Offline;
  EXPECT_EQ(SetBrdEnv(0, 2), 0u);
  EXPECT_EQ(takePauses(), std::vector<std::chrono::microseconds>(30, 1s));

  driver.forgetCalls();
  // Runs before a request is handled. With two requests on record the third one finds the board
  // online, which gives three queries and then 18.
  driver.before(123, [&](const sim::Request&) {
    if (driver.calls().size() == 2) port(0).state = sim::BoardState::Online;
  });
  EXPECT_EQ(SetBrdEnv(0, 2), 2u);
  EXPECT_THAT(subcommands(), ElementsAre(16, 16, 16, 18));
}

TEST_F(BoardState, AllBoardsChangeUntilOneRefuses) {
  // Lets two requests through and fails the third. Mode 3 needs one request per board, so boards 0
  // and 1 change, board 2 refuses and board 3 is not reached.
  driver.fail({.callback = 123, .after = 2, .times = 1});
  EXPECT_EQ(SetDiagEnv(3), 0u);
  EXPECT_EQ(port(1).state, sim::BoardState::WarmStart);
  EXPECT_EQ(port(3).state, sim::BoardState::Online);
  EXPECT_EQ(SetDiagEnv(5), 2u);
  EXPECT_EQ(port(5).state, sim::BoardState::Offline);
}

}  // namespace
}  // namespace test
