/*
 * Reads and writes the FCoE settings of simulated ports and checks them on both sides, in the
 * caller's structures and in flash region 23. Setters are followed by a look at the raw bytes, and
 * getters by a look at what was filled in or left alone. The forwarder list comes from the
 * simulated link instead, and the port attributes pass through the vendor library.
 */
#include <hbarm/fcoe.h>

#include "cna/fcoe/port.h"
#include "sim/firmware/flash/regions.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/services/fcoe.h"
#include "support/library_test.h"

namespace test {
namespace {

class FcoeSettings : public LibraryTest {
 protected:
  // The FCoE adapter comes first, so index 0 is a port that is served. The tests use index 2 for
  // one that is not FCoE. The library is restarted after both are in place.
  void SetUp() override {
    useOnly(sim::dravonFcoe());
    host.add(sim::brevikG6());
    ASSERT_EQ(restart(), 0u);
  }

  // A view of the port's own flash, not a copy: writing through it changes what the library reads
  // next.
  sim::Memory region23() { return port(0).part<sim::Regions>()[23]; }
};

TEST_F(FcoeSettings, FipParametersLandInRegion23AndReadBack) {
  // The reserved byte is set to 7 to show that the getter leaves it as it was.
  RM_FCOE_FIP_PARAMS params{.reserved = {7}};
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(wwpn(0), &params), 0u);
  EXPECT_THAT(sim::Memory(&params, 10).bytes(0, 10), ElementsAre(1, 7, 0, 0, 0x0E, 0xFC, 0, 1, 0, 0));

  params.FCMap[2] = 0x21;
  // A VLAN id has 12 bits, so the top digit is dropped: 0x1ABC is stored as 0xABC, low byte first,
  // and logged as 2748.
  params.VLanId = 0x1ABC;
  ASSERT_EQ(LRM_CNA_FCOE_SetFIPParams(wwpn(0), &params), 0u);
  EXPECT_THAT(region23().bytes(8, 10), ElementsAre(0xA0, 2, 1, 1, 0x0E, 0xFC, 0x21, 0, 0xBC, 0x0A));

  setLogMode(0x200002);
  ASSERT_EQ(LRM_CNA_FCOE_GetFIPParams(wwpn(0), &params), 0u);
  EXPECT_EQ(params.VLanId, 0xABC);
  EXPECT_THAT(logText(), testing::EndsWith(" seconds\n***After HLK GetFIPParam***\nStatus=0\nversion=1\nFCMap=0EFC21"
                                           "\nVLanValid=1\nVLanId=2748\n****"));
}

TEST_F(FcoeSettings, OneConnectListEntryIsStoredAndASecondRefused) {
  const HBA_WWN absent = sim::toSnia(~0ull);
  RM_FCOE_FCF_CONNECT_LIST list{};
  ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(wwpn(0), &list), 0u);
  EXPECT_EQ(list.numberOfEntries, 0);
  EXPECT_EQ(sim::fromSnia(list.fabric_name), ~0ull);

  list = {.numberOfEntries = 1,
          .flags = 0x10,
          .vlan_id = 1002,
          .fabric_name = sim::toSnia(0x1000025357000001),
          .switch_name = absent};
  ASSERT_EQ(LRM_CNA_FCOE_SetFCFConnectList(wwpn(0), &list), 0u);
  // The setter replaces the caller's 0x10 with flags of its own. Flash holds the same bits with
  // the lowest one added, 0x0F, and that is what the getter returns later.
  EXPECT_EQ(list.flags, 0x0Eu);
  EXPECT_EQ(region23().le16(24), 0x0F);
  EXPECT_EQ(region23().wwn(28), 0x1000025357000001u);

  // The refused list carries a different VLAN id, so the read below, which still gives 0x03EA =
  // 1002, shows that nothing of it was stored.
  list.numberOfEntries = 2;
  list.vlan_id = 1;
  EXPECT_EQ(LRM_CNA_FCOE_SetFCFConnectList(wwpn(0), &list), 7u);
  ASSERT_EQ(LRM_CNA_FCOE_GetFCFConnectList(wwpn(0), &list), 0u);
  EXPECT_THAT(sim::Memory(&list, 28).bytes(0, 10), ElementsAre(1, 1, 16, 0, 0x0F, 0, 0, 0, 0xEA, 0x03));

  // The first entry takes 20 bytes from offset 24, so this marks a second one behind it. The
  // getter then refuses the stored list with the same 7.
  region23().setLe16(44, 1);
  EXPECT_EQ(LRM_CNA_FCOE_GetFCFConnectList(wwpn(0), &list), 7u);
}

TEST_F(FcoeSettings, ForwardersComeBackOnceTheListIsLongEnough) {
  port(0).part<sim::FcoeLink>().forwarders = {{.active = true},
                                              {.switchName = 0x2000025357000002, .priority = 0x10081}};
  setLogMode(0x2);
  sim::Data room(8 + 2 * 552, 0xEE);
  auto* const list = reinterpret_cast<RM_FCOE_FCF_LIST*>(room.data());
  // Too small a count is answered with 12 and replaced by the number needed, so the caller can
  // repeat the call with the same structure once it has the room.
  list->count = 1;
  EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(wwpn(0), list), 12u);
  ASSERT_EQ(list->count, 2u);
  ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(wwpn(0), list), 0u);
  EXPECT_EQ(list->ActiveFCFs, 1u);

  const sim::Memory second = sim::Memory(room).from(8 + 552);
  EXPECT_EQ(second.wwn(8), 0x2000025357000002u);
  // Of the priority 0x10081 only the low byte, 0x81, arrives. The 0xEE bytes are gaps in the entry
  // that the library does not write.
  EXPECT_THAT(second.bytes(536, 13), ElementsAre(0x0E, 0xFC, 0, 0xEE, 0x40, 0x1F, 0, 0, 0xEE, 0xEE, 0x81, 0, 0xEE));
}

TEST_F(FcoeSettings, ABrevikFcoePortIsServedToo) {
  restartWith(sim::brevikFcoe());
  // A VLanValid other than 1 counts as no VLAN: both the 2 and the id 7 are stored as zero.
  const RM_FCOE_FIP_PARAMS withoutVlan{.FCMap = {0x0E, 0xFC, 0x05}, .VLanValid = 2, .VLanId = 7};
  ASSERT_EQ(LRM_CNA_FCOE_SetFIPParams(wwpn(0), &withoutVlan), 0u);
  EXPECT_THAT(region23().bytes(8, 10), ElementsAre(0xA0, 2, 1, 0, 0x0E, 0xFC, 0x05, 0, 0, 0));
}

TEST_F(FcoeSettings, OtherPortsAreRefused) {
  RM_FCOE_FIP_PARAMS params{};
  RM_FCOE_FCF_LIST list{};
  EXPECT_EQ(LRM_CNA_FCOE_GetFIPParams(wwpn(2), &params), 251u);
  EXPECT_EQ(LRM_CNA_FCOE_GetFcfList(wwpn(2), &list), 251u);
  EXPECT_EQ(LRM_CNA_FCOE_SetFIPParams(kNoSuchPort, &params), 5u);
  EXPECT_EQ(LRM_CNA_FCOE_SetFIPParams(wwpn(0), nullptr), 186u);
}

TEST_F(FcoeSettings, PortAttributesSurviveOneStaleAnswer) {
  HBA_PORTATTRIBUTES attributes{.PortFcId = 1};
  EXPECT_EQ(hbarm::CVN_CNA_FCOE_GetPortAttributes(wwpn(2), &attributes), 0u);
  EXPECT_EQ(attributes.PortFcId, 0u);

  // Three failures with status 8, stale data. The first call tries twice and gives up; the second
  // meets the last failure and succeeds on its retry.
  sim::vendorLibrary().fail("HBA_GetAdapterPortAttributes", 8, 3);
  EXPECT_EQ(hbarm::CVN_CNA_FCOE_GetPortAttributes(wwpn(0), &attributes), 8u);
  EXPECT_EQ(hbarm::CVN_CNA_FCOE_GetPortAttributes(wwpn(0), &attributes), 0u);
  EXPECT_EQ(attributes.PortFcId, port(0).fcId);
  EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);
}

TEST_F(FcoeSettings, TheForwarderListWritesNothingPastItsCount) {
  port(0).part<sim::FcoeLink>().forwarders = {{.active = true}, {.switchName = 0x2000025357000002}};
  for (const uint32_t room : {3u, 2u}) {
    SCOPED_TRACE(room);
    // The caller's entries, then one more that belongs to someone else.
    sim::Data bytes(8 + (size_t{room} + 1) * 552, 0xEE);
    auto* const list = reinterpret_cast<RM_FCOE_FCF_LIST*>(bytes.data());
    list->count = room;
    ASSERT_EQ(LRM_CNA_FCOE_GetFcfList(wwpn(0), list), 0u);
    EXPECT_EQ(list->count, 2u);
    EXPECT_EQ(sim::Memory(bytes).from(8 + 552).wwn(8), 0x2000025357000002u);
    // With room for three, this covers the unused third entry and the one beyond the caller's
    // list; with room for two, just the latter.
    EXPECT_THAT(sim::Memory(bytes).bytes(8 + 2 * 552, (size_t{room} - 1) * 552), Each(0xEE));
  }
}

}  // namespace
}  // namespace test
