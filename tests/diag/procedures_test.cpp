#include "diag/procedures/procedures.h"

#include "diag_test.h"
#include "sim/firmware/mailbox.h"
#include "sim/firmware/self_tests.h"
#include "sim/traffic/frames.h"

namespace test {
namespace {

class Echo : public DiagTest {
 protected:
  static constexpr uint64_t kSendEls = 143;

  std::array<uint32_t, 3> echo(uint8_t stopOnError = 0) {
    return tallyOf(run(kBrevik, LRM_DiagEchoTest, sim::toSnia(target), 4, stopOnError));
  }

  const sim::Wwn target = host.fabric.remotePorts[0].wwpn;
  sim::Echoes& echoes = host.part<sim::Echoes>();
};

TEST_F(Echo, ComparesWhatTheTargetAccepts) {
  EXPECT_THAT(echo(), ElementsAre(0, 4, 0));
  echoes.damaged = 1;
  EXPECT_THAT(echo(), ElementsAre(24, 1, 0));
  EXPECT_THAT(tallyOf(run(kBrevik, LRM_DiagEchoTest, kNoSuchPort, 4, 0)), ElementsAre(10, 1, 1));
}

TEST_F(Echo, ARejectIsJudgedByItsReason) {
  for (const auto& [reason, tally] :
       std::map<uint8_t, std::array<uint32_t, 3>>{{5, {9, 4, 4}}, {7, {8, 4, 4}}, {11, {8, 1, 1}}}) {
    echoes.rejectReasons[target] = reason;
    EXPECT_EQ(echo(), tally) << int{reason};
    EXPECT_THAT(echo(/*stopOnError=*/1), ElementsAre(tally[0], 1, 1));
  }
}

TEST_F(Echo, OneFailedSendIsForgivenButNotTwo) {
  driver.fail({.callback = kSendEls, .times = 1});
  EXPECT_THAT(echo(), ElementsAre(0, 4, 1));
  driver.fail({.callback = kSendEls, .after = 1, .times = 2});
  EXPECT_THAT(echo(), ElementsAre(9, 3, 2));
}

TEST_F(Echo, AReplyMayBeLongButNotShorterThanItsCode) {
  uint32_t length = 1024;
  driver.after(kSendEls, [&](const sim::Request& reply) { reply.setWord(12, length); });
  EXPECT_THAT(echo(), ElementsAre(0, 4, 0));
  length = 3;
  EXPECT_THAT(echo(), ElementsAre(24, 1, 0));
}

using PciLoopback = DiagTest;

TEST_F(PciLoopback, SendsThePatternAndGoesByTheMailboxStatus) {
  for (const uint32_t board : {kUlmar, kBrevik}) {
    ASSERT_EQ(LRM_DiagPciLoopBackTestV2(wwpn(board), 3, 0, &handle, 0, pattern("01234567")), 0u);
    EXPECT_THAT(tallyOf(outcomeOf(board, handle)), ElementsAre(0, 3, 0));
    sim::Data& sent = port(board).part<sim::BusLoop>().lastTransfer;
    ASSERT_THAT(sent, SizeIs(1024));
    EXPECT_EQ(sim::Memory(sent).text(1012, 12), "456701234567");
  }

  const std::map<sim::Status, std::array<uint32_t, 3>> failures{
      {0x0BAD0001, {7, 3, 1}}, {sim::kMailboxTimedOut, {4, 3, 1}}, {sim::kAdapterStopped, {11, 1, 0}}};
  for (const auto& [failure, tally] : failures) {
    port(kUlmar).part<sim::Mailboxes>().fail({.command = 0x84, .driverStatus = failure, .after = 1, .times = 1});
    EXPECT_EQ(tallyOf(run(kUlmar, LRM_DiagPciLoopBackTest, 3, 0)), tally) << failure;
  }
}

class Post : public DiagTest {
 protected:
  void SetUp() override { restartWith(sim::olderAdapter(0xF900)); }
  sim::Mailboxes& mailboxes() { return port(0).part<sim::Mailboxes>(); }
};

TEST_F(Post, RestartsThroughTheSelfTestAndComesBackOnline) {
  mailboxes().fail({.command = 0x1A, .status = sim::kAdapterBusy, .times = 10});
  const rm_diag_results results = run(0, LRM_DiagRunPOST);
  EXPECT_THAT((std::array{results.DiagTest, results.DiagState, results.DiagStatus}), ElementsAre(1, 6, 0));
  EXPECT_THAT(mailboxes().received(0x1A).back().memory().bytes(0, 5), ElementsAre(1, 0x1A, 0, 0, 0));
  EXPECT_EQ(takeResets(0), 1u);
  EXPECT_EQ(port(0).state, sim::BoardState::Online);
}

TEST_F(Post, ResetsAfterEveryFailureButOverheating) {
  mailboxes().fail({.command = 0x1A, .status = sim::kAdapterBusy});
  EXPECT_EQ(run(0, LRM_DiagRunPOST).DiagStatus, 1u);
  EXPECT_THAT(mailboxes().received(0x1A), SizeIs(4 * 10));
  EXPECT_EQ(takeResets(0), 1u);
  mailboxes().clearFaults();

  driver.fail({.callback = 123, .after = 1, .times = 1});
  EXPECT_EQ(run(0, LRM_DiagRunPOST).DiagStatus, 1u);
  EXPECT_EQ(takeResets(0), 1u);

  mailboxes().fail({.command = 0x1A, .status = sim::kOverheated});
  EXPECT_EQ(run(0, LRM_DiagRunPOST).DiagStatus, 11u);
  EXPECT_EQ(takeResets(0), 0u);
}

TEST_F(Post, OneFamilyIsGivenTimeToComeUpBeforeItsReset) {
  restartWith(sim::olderAdapter(0xF180));
  for (const auto& [hostStatus, polls] : {std::pair{0x00C00000u, 1}, {0x00400000u, 1000}}) {
    port(0).part<sim::ControlRegisters>().values[8] = hostStatus;
    takePauses();
    rm_diag_results results{};
    EXPECT_EQ(hbarm::Diag_RunPostTest(0, results), 0u);
    EXPECT_EQ(std::ranges::count(takePauses(), 100ms), polls);
    EXPECT_EQ(takeResets(0), 1u);
  }
}

using TraceRoute = DiagTest;

TEST_F(TraceRoute, ListsTheSwitchesOnTheWay) {
  run(kBrevik, LRM_DiagRunFTR, sim::toSnia(host.fabric.remotePorts[0].wwpn));
  rm_diag_results results{};
  _RM_DiagResultsFTR route{};
  ASSERT_EQ(LRM_DiagGetResultsFTR(wwpn(kBrevik), handle, &results, &route), 0u);
  EXPECT_EQ(results.DiagStatus, 0u);
  ASSERT_GE(route.hopCount, 1u);
  EXPECT_EQ(sim::Memory(&route, 896).wwn(8), host.fabric.name);

  EXPECT_NE(run(kBrevik, LRM_DiagRunFTR, kNoSuchPort).DiagStatus, 0u);
}

TEST_F(TraceRoute, EveryRequestFromTheFabricIsAcceptedAndOnlyOurTokenMatches) {
  struct Case {
    uint8_t options;
    size_t tokenAt, size;
    uint16_t command;
    uint32_t matches;
  };
  auto& incoming = port(kBrevik).part<sim::IncomingRequests>();
  uint32_t tag = 0;
  for (const Case c : {Case{0, 20, 24, 0x7FFB, 1},
                       {0x24, 244, 248, 0x7FFB, 1},
                       {0x20, 20, 200, 0x7FFB, 0},
                       {0, 20, 24, 0x7FFA, 0},
                       {0, 20, 23, 0x7FFB, 0}}) {
    sim::Data request(256);
    sim::Memory(request).setU8(6, c.options);
    sim::Memory(request).setBe16(8, c.command);
    sim::Memory(request).setBe32(c.tokenAt, 0x1200);
    uint32_t matched = 0;
    const RM_FTR_CONTEXT context{0x1200, &matched};
    incoming.unanswered.insert(++tag);
    FTR_CTCallback(kBrevik, 0xFA, request.data(), c.size, tag, &context);
    EXPECT_EQ(matched, c.matches) << tag;
    EXPECT_THAT(sim::Memory(incoming.responses[tag]).bytes(0, 12),
                ElementsAre(0, 0, 0, 3, 0, 0, 1, 0xFA, 0, 0, 0x02, 0x80));
  }
}

}  // namespace
}  // namespace test
