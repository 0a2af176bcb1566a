/*
 * Changes the port and node names of simulated boards and reads them back by kind. Mode 0 changes
 * the names in use, which kind 0 reads; mode 1 changes the stored ones, which kind 1 reads, while
 * kind 2 keeps the factory names. On kUlmar a change needs its driver state changes to succeed
 * before command 0x32 is sent, and command 0x1A to succeed before the board is online again.
 */
#include "adapter/port_names.h"

#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/hardware.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using namespace hbarm;

// The bytes within a name all differ, so a wrong byte order cannot go unnoticed.
constexpr sim::NamePair kNew{0x2001020304050607, 0x2011121314151617};

class PortNames : public LibraryTest {
 protected:
  static sim::NamePair read(uint32_t board, uint32_t kind) {
    HBA_NAME wwpn{};
    HBA_NAME wwnn{};
    EXPECT_EQ(ReadAdapterWWN(board, kind, wwpn, wwnn), 0u);
    return {sim::fromSnia(wwpn), sim::fromSnia(wwnn)};
  }

  static uint32_t change(uint32_t board, sim::NamePair names, uint32_t mode) {
    return ChangeAdapterWWN(board, sim::toSnia(names.wwpn), sim::toSnia(names.wwnn), mode);
  }

  sim::Mailboxes& mailboxes() { return port(kUlmar).part<sim::Mailboxes>(); }
};

TEST_F(PortNames, ChangesReadBackOnBothGenerations) {
  for (const uint32_t board : {kUlmar, kBrevik}) {
    const sim::NamePair factory{port(board).wwpn, port(board).wwnn};
    ASSERT_EQ(change(board, kNew, 0), 0u);
    EXPECT_EQ(read(board, 0), kNew);
    EXPECT_EQ(read(board, 1), factory);
    EXPECT_EQ(port(board).state, sim::BoardState::Online);
    // Zero names in mode 0 drop the override and bring the factory names back.
    ASSERT_EQ(change(board, {}, 0), 0u);
    EXPECT_EQ(read(board, 0), factory);

    // A marker behind the names: rewriting them must preserve the rest of the region.
    port(board).part<sim::Regions>()[0][16] = 0xEF;
    // The upper half of the mode is ignored, so this acts as mode 1.
    ASSERT_EQ(change(board, kNew, 0xFFFF0001), 0u);
    EXPECT_EQ(read(board, 1), kNew);
    EXPECT_EQ(read(board, 2), factory);
    EXPECT_EQ(port(board).part<sim::Regions>()[0][16], 0xEF);
  }
  // Names are stored with the bytes of each 32-bit word reversed: 20 01 02 03 becomes 03 02 01 20.
  EXPECT_EQ(sim::Memory(port(kUlmar).part<sim::Regions>()[0]).be64(0), 0x0302012007060504u);
}

TEST_F(PortNames, UnknownKindsAndModesAreRefused) {
  HBA_NAME name{};
  EXPECT_EQ(ReadAdapterWWN(kUlmar, 3, name, name), 4u);
  EXPECT_EQ(change(kUlmar, kNew, 2), 4u);
  // Bad arguments are refused before any driver call.
  EXPECT_THAT(driver.calls(), IsEmpty());
}

TEST_F(PortNames, AnOlderBoardFallsBackToRegion32) {
  sim::Port& trosk = restartWith(sim::olderAdapter(0xE100));
  // With region 16 gone the names come from region 32; without that as well, the read fails.
  trosk.part<sim::Regions>().remove(16);
  EXPECT_EQ(read(0, 2), (sim::NamePair{0x240002564B000100, 0x200002564B000100}));
  trosk.part<sim::Regions>().remove(32);
  HBA_NAME name{};
  EXPECT_EQ(ReadAdapterWWN(0, 2, name, name), 0xFFFFFFFFu);
}

TEST_F(PortNames, ZeroVolatileNamesClearTheAddressesToo) {
  port(kUlmar).part<sim::Regions>()[0][16] = 0xEF;
  port(kUlmar).state = sim::BoardState::WarmStart;
  takePauses();
  ASSERT_EQ(change(kUlmar, {}, 0), 0u);
  EXPECT_EQ(mailboxes().received(0x32).at(0).memory().le32(36), 0u);
  EXPECT_THAT(takePauses(), ElementsAre(100ms));
}

TEST_F(PortNames, ARefusedStateChangeIsAFailure) {
  // Fails the second and then the third state change. Both come before command 0x32, so the names
  // must not have been sent.
  for (const size_t passing : {1, 2}) {
    driver.clearFaults();
    driver.fail({.callback = 123, .after = passing});
    EXPECT_EQ(change(kUlmar, kNew, 0), 1u);
    EXPECT_THAT(mailboxes().received(0x32), IsEmpty());
  }
}

TEST_F(PortNames, TheRestartIsTriedFiveTimesAtMost) {
  // Statuses 0xFF and 0x33 are retried, so four failures still end in success on the fifth send.
  // 0xFA and 0xFE end the attempt at once.
  const struct {
    uint16_t status;
    size_t times, sends;
    uint32_t result;
  } cases[] = {{0xFF, 4, 5, 0}, {0xFF, 5, 5, 150}, {0x33, 5, 5, 1}, {0xFA, 1, 1, 231}, {0xFE, 1, 1, 254}};
  for (const auto& row : cases) {
    mailboxes().forget();
    mailboxes().fail({.command = 0x1A, .status = row.status, .times = row.times});
    EXPECT_EQ(change(kUlmar, kNew, 0), row.result);
    EXPECT_THAT(mailboxes().received(0x1A), SizeIs(row.sends));
    // A failed restart leaves the board in WarmStart, and the next row starts from there.
    EXPECT_EQ(port(kUlmar).state, row.result == 0 ? sim::BoardState::Online : sim::BoardState::WarmStart);
  }
}

}  // namespace
}  // namespace test
