// What the calls that are written for Fibre Channel ports make of a converged function.
#include "runtime/registry/port_queries.h"

#include <hbarm/port_statistics.h>
#include <hbarm/transceiver.h>
#include <hbarm/vpd.h>

#include "api/vpd.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/hba_handle.h"
#include "support/converged_test.h"

namespace test {
namespace {

using namespace hbarm;
using ConvergedQueries = ConvergedTest;

TEST_F(ConvergedQueries, AFunctionHasABoardNumberAFamilyAndSiblings) {
  const uint32_t board = CvnGetBoardNumber(kNic);
  // An ASSERT, since the board number is used for the queries that follow.
  ASSERT_THAT(board, testing::AllOf(testing::Ge(256u), testing::Lt(300u)));
  HBA_NAME name{};
  EXPECT_EQ(CvnGetWwpn(board, &name), 0u);
  EXPECT_EQ(name, kNic);
  EXPECT_EQ(AdapterFamily(board), 0x0710u);
  EXPECT_EQ(IsPCIExpressUsingHbaName(kNic), 7u);

  EXPECT_EQ(CvnGetFunction0(kIscsi, &name), 0u);
  EXPECT_EQ(name, kNic);
  EXPECT_EQ(CvnGetFcoeWwpn(kNic, &name), 0u);
  EXPECT_EQ(name, fcoe());
  // A handle converts to true when it is usable, so the converged board number opens one as a
  // Fibre Channel port's would.
  EXPECT_TRUE(HbaHandle(CvnHbaNameToHbaApiBrdNum(kNic)));
  EXPECT_TRUE(CvnIsFCoEMapped(kFcoeBoard));
  EXPECT_FALSE(CvnIsFCoEMapped(kFcoeBoard - 1));
}

TEST_F(ConvergedQueries, AnEraseGoesToTheLevelThatItNames) {
  // The outcome depends on level and kind together: 103 works for the iSCSI function but gives 251
  // for the FCoE one, 104 is refused with 4, and the port of kUlmar gives 251 even for 101.
  EXPECT_EQ(CvnCNAEraseConfig(kNic, 101, 0), 247u);
  EXPECT_EQ(CvnCNAEraseConfig(kNic, 102, 0), 247u);
  EXPECT_EQ(CvnCNAEraseConfig(kIscsi, 103, 0), 0u);
  EXPECT_EQ(CvnCNAEraseConfig(fcoe(), 103, 0), 251u);
  EXPECT_EQ(CvnCNAEraseConfig(kNic, 104, 0), 4u);
  EXPECT_EQ(CvnCNAEraseConfig(wwpn(kUlmar), 101, 0), 251u);
}

TEST_F(ConvergedQueries, VpdModuleAndCountersComeFromThePropertyTree) {
  std::array<uint8_t, 1536> list{};
  uint32_t size = list.size();
  ASSERT_EQ(LRM_GetVPD(kNic, list.data(), &size), 0u);
  EXPECT_THAT(vpdFieldsOf(list), Contains(testing::Field(&VpdField::keyword, "SN")));

  // The serial number field of an SFF module is 16 bytes at offset 68. This text fills it
  // completely, so the string compared below needs a terminator that the module does not supply.
  sim::Memory(cnaPort.bytes).setText(68, 16, "SERIAL 123456789");
  RM_SFF_DATA module{};
  // Passed by address, so it is set anew for the size of this record.
  size = sizeof module;
  ASSERT_EQ(LRM_GetSffData(kNic, &module, &size), 0u);
  EXPECT_EQ(std::tie(module.summary.pageA0Valid, module.summary.Identifier), std::tuple(1, 3));
  EXPECT_STREQ(module.summary.VendorSN, "SERIAL 123456789");
  // The upper half of page A2, where no field is brought into the host's order.
  EXPECT_EQ(sim::Memory(module.pageA2, 256).bytes(128, 128), sim::Memory(cnaPort.bytes).bytes(256 + 128, 128));

  EXPECT_EQ(LRM_Clear10GBaseTCounter(kNic), 0u);
  // With the action refused, the same call has to fail, which shows that its status comes from the
  // controller.
  refuse("ClearCounters", 1);
  EXPECT_NE(LRM_Clear10GBaseTCounter(kNic), 0u);
}

}  // namespace
}  // namespace test
