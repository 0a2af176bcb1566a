/*
 * Reads the attribute lists of a NIC, an iSCSI and an FCoE function and compares their tags, order
 * and values with the simulated adapter. `Attributes` takes a getter and a port name and holds the
 * status and the entries that came back. The last test reads the summary record of the same
 * functions instead.
 */
#include "support/attribute_lists.h"

#include <hbarm/local_ports.h>

#include "support/converged_test.h"

namespace test {
namespace {

using ConvergedLists = ConvergedTest;
using Tags = std::vector<uint16_t>;

TEST_F(ConvergedLists, ANicsAdapterListComesFromTheConvergedModelAlone) {
  Attributes list(LRM_GetHBAAttributes, kNic);
  ASSERT_EQ(list.status, 0u);
  EXPECT_EQ(list.tags,
            (Tags{0x201, 0x202, 0x203, 0x204, 0x205, 0x210, 0x20A, 0x24F, 0x209, 0x216, 0x20D, 0x215, 0x208,
                  0x250, 0x251, 0x214, 0x23C, 0x23D, 0x23E, 0x23F, 0x240, 0x241, 0x242, 0x243, 0x244, 0x245,
                  0x255, 0x254, 0x246, 0x247, 0x227, 0x20B, 0x20C, 0x20E, 0x23B, 0x20F, 0x22C, 0x22E, 0x22B,
                  0x230, 0x22F, 0x253, 0x22D, 0x231, 0x252, 0x232, 0x228, 0x237, 0x238, 0x239, 0x23A, 0x249}));
  EXPECT_EQ(list.wwn(0x23B), sim::fromSnia(kNic));
  EXPECT_EQ(list.u32(0x22C), 3u);
  EXPECT_EQ(list.size, list.walked);
}

TEST_F(ConvergedLists, AnFcoeFunctionsAdapterListJoinsBothModels) {
  Attributes list(LRM_GetHBAAttributes, fcoe());
  ASSERT_EQ(list.status, 0u);
  // The order counts, and tags 0x255 and 0x227 each occur twice, so code that walks this list
  // cannot take a tag for unique.
  EXPECT_EQ(list.tags, (Tags{0x201, 0x206, 0x202, 0x207, 0x215, 0x20D, 0x203, 0x204, 0x205, 0x210, 0x20A, 0x24F,
                             0x209, 0x216, 0x213, 0x232, 0x22F, 0x253, 0x208, 0x23C, 0x23D, 0x23E, 0x23F, 0x240,
                             0x241, 0x242, 0x243, 0x244, 0x245, 0x255, 0x254, 0x246, 0x247, 0x227, 0x22C, 0x255,
                             0x20C, 0x217, 0x22D, 0x231, 0x20B, 0x20E, 0x225, 0x233, 0x234, 0x235, 0x236, 0x214,
                             0x219, 0x229, 0x220, 0x20F, 0x226, 0x230, 0x22B, 0x252, 0x227, 0x228, 0x22A, 0x249}));
  EXPECT_EQ(list.u32(0x22C), 2u);
  EXPECT_EQ(list.u32(0x20F), 0x0704u);
  EXPECT_EQ(list.text(0x203), controller["SerialNumber"].value);
}

TEST_F(ConvergedLists, AnIscsiFunctionHasBandwidthsButNoStatistics) {
  // One step is 100 Mbit/sec: 5 gives "500 Mbit/sec", while 25 gives 2500, shown as "2.5
  // Gbit/sec".
  logicalHba["iSCSIQoS"].set({{"MinBitsPerSecond", "5"}, {"MaxBitsPerSecond", "25"}});
  Attributes list(LRM_GetPortAttributes, kIscsi);
  ASSERT_EQ(list.status, 0u);
  EXPECT_EQ(list.wwn(0x302), sim::fromSnia(kIscsi));
  EXPECT_EQ(list.text(0x358), "500 Mbit/sec");
  EXPECT_EQ(list.text(0x330), "2.5 Gbit/sec");
  // An absent tag turns into 0 here and fails against the expected 2.
  EXPECT_THAT((std::array{list.has(0x306) ? list.u32(0x306) : 0, list.has(0x322) ? list.u32(0x322) : 0}),
              ElementsAre(2, 2));
  EXPECT_EQ(Attributes(LRM_GetPortStatistics, kIscsi).status, 251u);
}

TEST_F(ConvergedLists, TheSummaryTellsTheFunctionsApart) {
  // The three values share bit 0x2 and differ in one more: 0x8 for the NIC, 0x4 for iSCSI and 0x10
  // for FCoE.
  for (const auto& [name, kindFlags] : {std::pair{kNic, 0xAu}, {kIscsi, 0x6u}, {fcoe(), 0x12u}}) {
    RM_HBA_INSTANCE instance{};
    ASSERT_EQ(LRM_GetBoardNumber(name, &instance.instance), 0u);
    RM_LOCAL_HBA_INFO info;
    ASSERT_EQ(RM_GetLocalHBAInfoV3(&instance, &info), 0u);
    EXPECT_EQ(info.flags, kindFlags);
    EXPECT_EQ(info.model, port(kFcoeBoard).adapter.name);
    // Only the FCoE function has a node name of its own; the others repeat their port name.
    EXPECT_EQ(info.nodeName, name == fcoe() ? sim::toSnia(port(kFcoeBoard).wwnn) : name);
    EXPECT_EQ(instance.state, 0x0202u);
  }
}

}  // namespace
}  // namespace test
