/*
 * Checks how boards are recognised: by device id for the families, by device and subsystem ids for
 * blades, by a type and id listed in a VPD text, and by port name for the PCI domain. The domain
 * test first publishes simulated ports in sysfs and then asks for them by name.
 */
#include "runtime/host/pci_domain.h"
#include "runtime/identity/blades.h"
#include "runtime/identity/families.h"
#include "runtime/identity/vpd_program_types.h"
#include "sim/sysfs.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

TEST(Families, NoDeviceBelongsToTwo) {
  int known = 0;
  // The ids run past 16 bits, so a family check that dropped the upper bits would count its boards
  // twice and miss the total below.
  for (uint32_t id = 0; id <= 0x1FFFF; ++id) {
    int families = 0;
    for (const auto isOf : {isTarvinBoard, isImbrelBoard, isGarrowBoard, isOstrelBoard, isPellanBoard, isUlmarBoard,
                            isTroskBoard, isFennixBoard, isBrevikBoard, isBrevikiSCSIBoard, isMelvantBoard}) {
      families += isOf(id);
    }
    EXPECT_LE(families, 1) << id;
    known += families;
  }
  EXPECT_EQ(known, 91);
}

TEST(Families, BladesGoByTheirSubsystemPair) {
  EXPECT_TRUE(isBrevikFCBladeBoard(0xE200, 0, 4180, 0x5A24));
  // The id that matches is decimal 4180, which is 0x1054; the same digits taken as hex are another
  // id.
  EXPECT_FALSE(isBrevikFCBladeBoard(0xE200, 0, 0x4180, 0x5A24));
  EXPECT_FALSE(isBrevikFCBladeBoard(0xE200, 0, 4180, 0x5A10));
  EXPECT_FALSE(isBrevikFCBladeBoard(0xE200, 0, 0xE3F0, 0x5A10));
  EXPECT_TRUE(isBeaconableBladeBoard(0xE200, 0, 0xE21C, 0x5A10));
  EXPECT_FALSE(isBeaconableBladeBoard(0xF100, 0, 0xE21C, 0x5A10));
  EXPECT_TRUE(isPellanBladeBoard(0xF400, 0, 0x10F4, 0x5A22));
  EXPECT_FALSE(isBrevikFCNICBoard(0xE200, 0x5A11, 0xE264, 0x5A10));
}

TEST(VpdProgramTypes, AnIdCountsOnlyUnderTheFirstGroupOfItsType) {
  constexpr char kText[] = "T02:0X10,0X11T03:0X20,21TFF:7aT02:55";
  EXPECT_EQ(checkVPDProgType(kText, 3, 0x21), 0u);
  EXPECT_EQ(checkVPDProgType(kText, 2, 0x11), 0u);
  EXPECT_EQ(checkVPDProgType(kText, 0xFF, 0x7A), 0u);
  EXPECT_EQ(checkVPDProgType(kText, 2, 0x20), 1u);
  // 0x55 stands only in the second T02 group, which is not read.
  EXPECT_EQ(checkVPDProgType(kText, 2, 0x55), 1u);
  EXPECT_EQ(checkVPDProgType("", 0, 0), 1u);
  // The first 256 characters end in "T02:1", so a text cut there would offer 0x01, the front half
  // of 12.
  EXPECT_EQ(checkVPDProgType(std::string(251, ' ') + "T02:12", 2, 0x01), 1u);
}

using PciDomain = HostTest;

TEST_F(PciDomain, IsFoundWhereverTheKernelKeepsThePortName) {
  const HBA_NAME absent = nameOf(port(5));
  EXPECT_EQ(GetDomainNumber(&absent), 0xFFFFFFFFu);
  for (uint32_t i = 0; i < 4; ++i) sim::publishInSysfs(port(i), 9 + i, static_cast<sim::PortNamePlace>(i));
  for (uint32_t i = 0; i < 4; ++i) {
    const HBA_NAME name = nameOf(port(i));
    EXPECT_EQ(GetDomainNumber(&name), 9 + i);
  }
  EXPECT_EQ(GetDomainNumber(&absent), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace test
