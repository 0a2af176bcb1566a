/*
 * These tests send fabric queries to a simulated management server and check how its answers,
 * rejects and malformed frames turn into status codes. The fixture offers two queries, a list of
 * priority levels and a route trace, and each writes into a result kept in the fixture. A test
 * sets the server's levels, route, reject or raw response first and then runs the query. The last
 * tests go one layer down, to the raw exchange, and look at byte order, padding and the choice of
 * port.
 */
#include "api/fabric/ct_exchange.h"
#include "api/fabric/fabric_queries.h"
#include "sim/driver/parameters.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/traffic/management_server.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

class Fabric : public LibraryTest {
 protected:
  // This runs after each test, so a query that fails on any path exercised here and keeps its HBA
  // API handle open is caught.
  void TearDown() override { EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u); }

  RM_STATUS readLevels() {
    // The whole result is reset, so levels from an earlier call cannot pass for new ones. The
    // starting count of 2 matches none of the expected counts, which are 3 or 0, so the call must
    // have written its own.
    levels = {.levelCount = 2};
    return LRM_GetPriorityLevelList(wwpn(kBrevik), &levels);
  }

  uint32_t trace(HBA_NAME source) {
    return FCTraceRoute(source, sim::toSnia(host.fabric.remotePorts[0].wwpn), 0xCAFE, &route);
  }

  /// From now on the switch answers with this code and payload.
  void answerWith(uint16_t code, std::initializer_list<uint32_t> words = {}) {
    // The frame is a 16-byte header followed by the payload, in big-endian order, with the code at
    // offset 8. The position starts at 12 and is raised before each write, so the first word lands
    // at 16 and the second at 20.
    sim::Data frame(16 + 4 * words.size());
    sim::Memory(frame).setBe16(8, code);
    size_t at = 12;
    for (const uint32_t word : words) sim::Memory(frame).setBe32(at += 4, word);
    server.response = frame;
  }

  sim::ManagementServer& server = host.part<sim::ManagementServer>();
  RM_PRIORITY_LEVEL_LIST levels{};
  _RM_DiagResultsFTR route{};
};

TEST_F(Fabric, ThePriorityListHoldsTheDriversLevelAndTheFirstThreeOfTheSwitch) {
  port(kBrevik).part<sim::Parameters>()["SwiftrowPriority"].value = 3;
  server.levels = {0x102, 3, 5, 7};
  ASSERT_EQ(readLevels(), 0u);
  EXPECT_EQ(std::tie(levels.currentLevel, levels.levelCount), std::tuple(3u, 3u));
  EXPECT_THAT(levels.levels, ElementsAre(0x102, 3, 5));

  // A switch with the feature turned off is a success with no levels, unlike a port that cannot
  // ask at all, which gets 248.
  server.levelsEnabled = false;
  EXPECT_EQ(readLevels(), 0u);
  EXPECT_EQ(levels.levelCount, 0u);
  EXPECT_EQ(LRM_GetPriorityLevelList(wwpn(kUlmar), &levels), 248u);
}

TEST_F(Fabric, RejectsAndMalformedAnswersGiveNoLevels) {
  server.reject = {11};
  EXPECT_EQ(readLevels(), 376u);
  EXPECT_EQ(levels.levelCount, 0u);
  server.reject = {9};
  EXPECT_EQ(readLevels(), 1u);

  // A length that is no multiple of 4, a wrong one, an unknown tag, and more entries than there are.
  for (const uint32_t entry : {0x00020006, 0x0003000C, 0x00040008, 0x00030008}) {
    // The high half of an entry is its tag and the low half its length: 0x00020006 is tag 2 with a
    // length of 6, and 0x00040008 is the unknown tag 4.
    answerWith(0x8002, {1000, entry});
    EXPECT_EQ(readLevels(), 1u) << std::hex << entry;
  }
  answerWith(0x1234);
  EXPECT_EQ(readLevels(), 1u);
}

TEST_F(Fabric, ATraceGivesTheHopsUpToTwenty) {
  ASSERT_EQ(trace(wwpn(kUlmar)), 0u);
  EXPECT_THAT(server.traceTokens, ElementsAre(0xCAFE));
  ASSERT_EQ(route.hopCount, 2u);
  // Hops are 44 bytes each and start after 8 bytes, so the second begins at 52. Each holds three
  // groups of 12 bytes, a name of 8 and a number of 4.
  const sim::Memory second = sim::Memory(&route, sizeof route).window(8 + 44, 44);
  EXPECT_EQ(std::tuple(second.wwn(0), second.le32(8)), std::tuple(0x1000025357000002u, 2u));
  EXPECT_EQ(std::tuple(second.wwn(12), second.le32(20)), std::tuple(0x200E025357000002u, 14u));
  EXPECT_EQ(std::tuple(second.wwn(24), second.le32(32)), std::tuple(0x2004025357000002u, 4u));

  server.route.resize(25);
  // A route of 25 hops ends in status 1, but the first 20 are still delivered and counted.
  EXPECT_EQ(trace(wwpn(kUlmar)), 1u);
  EXPECT_EQ(route.hopCount, 20u);
}

TEST_F(Fabric, EachFailureOfATraceHasItsCode) {
  // Only the first element spells out its type; the braced ones after it take theirs from it.
  for (const auto& [status, code] :
       {std::pair{1u, 33u}, {2, 34}, {3, 35}, {4, 36}, {6, 37}, {7, 38}, {8, 27}, {10, 39}}) {
    server.routeStatus = status;
    EXPECT_EQ(trace(wwpn(kFennix)), code) << status;
  }
  using Reject = sim::ManagementServer::Reject;
  // The second number of a reject matters: reason 9 gives 41 with 0xF4 and 40 with 0.
  for (const auto& [reject, code] : {std::pair{Reject{9, 0xF4}, 41u}, {{9, 0}, 40}, {{11}, 33}, {{3}, 1}}) {
    server.reject = reject;
    EXPECT_EQ(trace(wwpn(kFennix)), code);
  }
  // The last reject is still set, yet the status moves from 1 to 27, so a raw response takes
  // precedence over it.
  answerWith(0);
  EXPECT_EQ(trace(wwpn(kFennix)), 27u);
  EXPECT_EQ(trace(kNoSuchPort), 31u);
}

TEST_F(Fabric, AnOfflinePortSendsNothing) {
  port(kBrevik).cablePlugged = false;
  // Logging is on before the queries, so the missing SendCTPassThru line means that nothing was
  // sent.
  setLogMode(0x100);
  EXPECT_EQ(readLevels(), 351u);
  EXPECT_EQ(trace(wwpn(kBrevik)), 27u);
  EXPECT_THAT(logText(), Not(HasSubstr("SendCTPassThru")));
}

TEST_F(Fabric, AnOddRequestIsPaddedWithZerosNotWithItsNeighbours) {
  // The request is the first 17 of these 20 bytes, and the three 0xEE bytes are its neighbours in
  // memory. It is sent as 20 bytes with zeros at the end. The four header words go out
  // byte-reversed, 0 0 0 3 as 3 0 0 0, while the payload byte 7 keeps its place.
  sim::Data memory{0, 0, 0, 3, 0, 0, 0x08, 0xFA, 0, 0x40, 0x03, 0x01, 0, 0, 0, 0, 7, 0xEE, 0xEE, 0xEE};
  sim::Data response(64);
  ASSERT_EQ(IssueCtPassthruV3(wwpn(kFennix), std::span(memory).first(17), response), 0u);
  EXPECT_EQ(preambleOf(response).code, 0x8002);
  EXPECT_THAT(driver.calls().back().buffer(0).bytes(0, 20),
              ElementsAre(3, 0, 0, 0, 0xFA, 0x08, 0, 0, 0x01, 0x03, 0x40, 0, 0, 0, 0, 0, 7, 0, 0, 0));
}

TEST_F(Fabric, TheHbaApiFormTriesPortAfterPortUntilOneIsAccepted) {
  const sim::Data original{0, 0, 0, 3, 0, 0, 0x08, 0xFA, 0, 0x40, 0x03, 0x01, 0, 0, 0, 0};
  sim::Data request = original;
  sim::Data response(64);
  server.reject = {9};
  port(0).cablePlugged = false;
  EXPECT_EQ(IssueCtPassthruV2(kNoSuchPort, request, response), 253u);
  // The name matches no port, so the ports are tried in turn. Port 0 of the six is unplugged and
  // skipped, which leaves five attempts. The request must survive them unchanged, because each
  // attempt sends it again.
  EXPECT_EQ(sim::vendorLibrary().calls("HBA_SendCTPassThru"), 5u);
  EXPECT_EQ(request, original);

  server.reject.reset();
  sim::vendorLibrary().fail("HBA_SendCTPassThru", HBA_STATUS_ERROR);
  EXPECT_EQ(IssueCtPassthruV2(kNoSuchPort, request, response), 0u);
  // The total rises from 5 to 7: the first attempt meets the injected error and the second is
  // accepted, which ends the search.
  EXPECT_EQ(sim::vendorLibrary().calls("HBA_SendCTPassThru"), 7u);
}

}  // namespace
}  // namespace test
