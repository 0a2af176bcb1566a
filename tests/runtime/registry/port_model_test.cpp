/*
 * Asks the runtime about ports, adapters and ASICs of a simulated host and compares the answers.
 * The fixture's helpers turn each query into a plain value, so a refused text query shows its
 * status in the compared string. Tests that change the adapters call restart() before they query.
 * The last test needs no host and works on a bare HbaPort.
 */
#include <hbarm/attribute_tags.h>

#include "runtime/registry/feature_list.h"
#include "runtime/registry/port_queries.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/identity.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

class PortFacts : public LibraryTest {
 protected:
  /// The text, or the status that stands in its place.
  std::string text(uint32_t board, uint32_t tag) {
    // One byte more than the 64 the call is told of, so the text stays terminated even if all of
    // them are filled.
    char buffer[65] = {};
    const RM_STATUS status = CvnGetFCAttrStringByWwn(wwpn(board), tag, buffer, 64);
    return status == 0 ? buffer : "status " + std::to_string(status);
  }

  uint32_t number(uint32_t board, uint32_t tag) {
    // Not zero, so that where 0 is expected a call that succeeds without writing its answer is
    // noticed.
    uint32_t value = 0xEE;
    EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(board, tag, &value), 0u);
    return value;
  }

  sim::Wwn function0Of(uint32_t board) {
    HBA_NAME name{};
    EXPECT_EQ(CvnGetFunction0(wwpn(board), &name), 0u);
    return sim::fromSnia(name);
  }

  sim::Adapter& add(sim::AdapterModel model, const char* serialNumber) {
    model.serialNumber = serialNumber;
    return host.add(model);
  }
};

TEST_F(PortFacts, EachPortKnowsItsKindPlaceAndVpd) {
  // Board, the answers to tags 0x320 and 0x225, and the text of 0x219. Each board is its adapter's
  // second port, so function 0 is the board before it.
  const std::tuple<uint32_t, uint32_t, uint32_t, const char*> kPorts[] = {
      {1, 0, 3, "VKU802"}, {3, 4, 4, "VKB322"}, {5, 7, 4, "VKF642"}};
  for (const auto& [board, kind, sliMode, model] : kPorts) {
    EXPECT_EQ(number(board, 0x320), kind);
    EXPECT_EQ(number(board, 0x225), sliMode);
    EXPECT_EQ(number(board, 0x22B), port(board).adapter.pciBus);
    EXPECT_EQ(number(board, 0x230), 1u);
    EXPECT_EQ(CvnGetPortNumber(board), 1u);
    EXPECT_EQ(text(board, 0x219), model);
    EXPECT_EQ(text(board, 0x229), "1");
    EXPECT_EQ(text(board, 0x24A), "status 251");
    EXPECT_EQ(function0Of(board), port(board - 1).wwpn);
    EXPECT_EQ(CvnGetAsicNumber(wwpn(board)), 0u);
  }

  // With a size of 4 the call writes four characters and no terminator, so the fifth dash
  // survives.
  char cut[6] = "-----";
  EXPECT_EQ(CvnGetVpdSerialNumber(wwpn(0), cut, 4), 0u);
  EXPECT_STREQ(cut, "VK26-");
  EXPECT_EQ(CvnGetFCAttrStringByWwn(kNoSuchPort, 0x203, cut, 4), 190u);
  EXPECT_EQ(text(0, 0x20E), "status 2");
}

TEST_F(PortFacts, TwoAsicsWithOneSerialAreNumberedByTheirPortNames) {
  host.removeAdapters();
  // With equal serial numbers the port names decide: "AB" sorts before "CD", so the adapter added
  // second is ASIC 1.
  add(sim::brevikG6(), "TWIN").part<sim::Chip>().portNames = "CD";
  add(sim::brevikG6(), "TWIN").part<sim::Chip>().portNames = "AB";
  add(sim::brevikG5(), "N/A");
  restart();

  EXPECT_EQ(CvnGetAsicNumber(wwpn(1)), 2u);
  EXPECT_EQ(CvnGetAsicNumber(wwpn(3)), 1u);
  EXPECT_EQ(function0Of(1), port(0).wwpn);
  EXPECT_EQ(function0Of(3), port(2).wwpn);
  EXPECT_EQ(text(1, 0x24A), "CD");
  EXPECT_EQ(text(2, 0x24A), "AB");
  EXPECT_EQ(text(3, 0x229), "66");
  EXPECT_EQ(text(5, 0x203), "TSN-02564b000300");

  host.removeAdapters();
  add(sim::brevikG5(), "N/A");
  restart();
  EXPECT_EQ(text(0, 0x203), "N/A");
}

TEST_F(PortFacts, BusAndSerialNumberDoNotRunTogether) {
  host.removeAdapters();
  // Joined without a separator, bus 1 with "23X" and bus 12 with "3X" would both read "123X", and
  // two adapters would pass for one.
  add(sim::ulmar(), "23X").pciBus = 1;
  add(sim::ulmar(), "3X").pciBus = 12;
  restart();
  EXPECT_EQ(function0Of(1), port(0).wwpn);
  EXPECT_EQ(function0Of(3), port(2).wwpn);
  EXPECT_EQ(text(2, 0x203), "3X");
}

TEST_F(PortFacts, AnFcoeFunctionHasAFactoryNameButNoAdapter) {
  // The last six bytes return in the default WWPN below, behind 0x1000 instead of 0x2000.
  useOnly(sim::dravonFcoe()).part<sim::Regions>().write(32, {0x20, 0, 1, 2, 3, 4, 5, 6});
  restart();
  EXPECT_EQ(sim::fromSnia(gMainFeatureList.GetHbaPortObject(0)->m_DefaultWWPN), 0x1000010203040506u);
  EXPECT_EQ(number(0, 0x22C), 2u);
  EXPECT_EQ(text(0, 0x223), "status 1");
  EXPECT_EQ(text(0, 0x24A), "");
  HBA_NAME name{};
  EXPECT_EQ(CvnGetFunction0(wwpn(0), &name), 1u);
}

TEST(PciExpressLink, OnlyTheFirstTwoSpeedsHaveATextButEveryWidthHas) {
  HbaPort port;
  // The upper half is the link status: four bits of speed, then six of width. 0x0103 is speed 3
  // and width 16, 0x0082 speed 2 and width 8.
  EXPECT_EQ(port.SetPCIELinkStatusCtlRegs(0x0103'0000), 1u);
  EXPECT_EQ(port.linkSpeed + " " + port.linkWidth, "N/A x16");
  EXPECT_EQ(port.SetPCIELinkStatusCtlRegs(0x0082'0040), 0u);
  EXPECT_EQ(port.linkSpeed + " " + port.linkWidth, "5 GHz x8");
}

}  // namespace
}  // namespace test
