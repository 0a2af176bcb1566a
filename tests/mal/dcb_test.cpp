#include <hbarm/mal/dcb.h>

#include "tree_test.h"

namespace test {
namespace {

using Dcb = TreeTest;
using testing::_;
using testing::FieldsAre;

TEST_F(Dcb, FlagsReadBackAndThoseLeftStay) {
  MAL_LLDP_PROPERTIES lldp{0, kLeave, 1, kLeave, 0, 1};
  ASSERT_EQ(MAL_SetLldpProperties(cnaPort.tag, &lldp), 0u);
  ASSERT_EQ(MAL_GetLldpProperties(cnaPort.tag, &(lldp = {})), 0u);
  EXPECT_THAT(lldp, FieldsAre(0, 1, 1, 0, 0, 1));

  MAL_DCBX_PORT_VARS vars{9, 9, 0, kLeave};
  ASSERT_EQ(MAL_SetDcbxPortVars(cnaPort.tag, &vars), 0u);
  EXPECT_EQ(provider.sentTo("DCBXMode"), (Sent{{"CIN"}}));
  cnaPort["DCBX/DCBXPortVars"].remove("MaxVersion");
  ASSERT_EQ(MAL_GetDcbxPortVars(cnaPort.tag, &vars), 0u);
  EXPECT_THAT(vars, FieldsAre(1, 0, 0, 1));

  MAL_PFC_PROPERTIES pfc{{1, kLeave, 0, 0x18}};
  ASSERT_EQ(MAL_SetPfcProperties(cnaPort.tag, &pfc), 0u);
  EXPECT_EQ(provider.sentTo("PriorityBitMap"), (Sent{{"0x18"}}));
  ASSERT_EQ(MAL_GetPfcProperties(cnaPort.tag, &(pfc = {})), 0u);
  EXPECT_THAT(pfc, FieldsAre(FieldsAre(1, 1, 0, 0x18), FieldsAre(0, 0, 1, 0, 1, 0x18)));
  EXPECT_EQ(MAL_GetPfcProperties(nic.tag, &pfc), 114u);
  EXPECT_EQ(pfc.Oper.PriorityBitMap, 0xFFFFFFFFu);
}

TEST_F(Dcb, AnUnknownFlagIsRefusedBehindTheRowsBeforeIt) {
  MAL_QCN_PROPERTIES qcn{.Admin = {.Advertise = 2, .Enabled = 0, .Willing = 1}};
  EXPECT_EQ(MAL_SetQCNProperties(cnaPort.tag, &qcn), 21u);
  ASSERT_EQ(MAL_GetQCNProperties(cnaPort.tag, &qcn), 0u);
  EXPECT_THAT(
      qcn, FieldsAre(FieldsAre(1, 0, 0x20, 0, 0), FieldsAre(1, 1, 0, 0x23, 0x24, 1), FieldsAre(0, 1, 0x21, 0x22, 1)));
}

TEST_F(Dcb, PriorityGroupsKeepWhatIsLeft) {
  auto groups = allOnes<MAL_PG_PROPERTIES>();
  groups.Admin.PG[0].PriorityMembership = 0x6F;
  groups.Admin.PG[1].Bandwidth = 30;
  groups.Admin.PG15PriorityMembership = 0x80;
  groups.Admin.Willing = 1;
  ASSERT_EQ(MAL_SetPGBandwidths(cnaPort.tag, &groups), 0u);
  ASSERT_EQ(MAL_SetPGProperties(cnaPort.tag, &groups), 0u);
  EXPECT_THAT(provider.sentTo("ConfigurePGSettings"), SizeIs(8));
  EXPECT_EQ(provider.sentTo("PG15PriorityMembership"), (Sent{{"128"}}));

  MAL_PG_PROPERTIES read{};
  ASSERT_EQ(MAL_GetPGProperties(cnaPort.tag, &read), 0u);
  EXPECT_THAT(read.Admin.PG[0], FieldsAre(0, 0x6F, 50));
  EXPECT_THAT(read.Oper.PG[1], FieldsAre(0, 0x10, 30));
  EXPECT_THAT(read, FieldsAre(FieldsAre(_, 1, 1, 1, 8, 0x80), FieldsAre(_, 0, 0, 1, 0, 1, 8, 0x80)));

  for (const char* missing : {"NumPGSupported", "PG15PriorityMembership"}) refuse(missing, 1, Operation::Lookup);
  EXPECT_EQ(MAL_SetPGPriorities(cnaPort.tag, &groups), 0u);
  ASSERT_EQ(MAL_GetPGProperties(cnaPort.tag, &read), 0u);
  EXPECT_THAT(read, FieldsAre(FieldsAre(_, _, _, _, 8, 0), FieldsAre(_, _, _, _, _, _, 0, 0)));
}

TEST_F(Dcb, TheTlvTableIsReplaced) {
  ASSERT_EQ(MAL_DelAppTlv(cnaPort.tag), 0u);
  EXPECT_EQ(provider.sentTo("DeleteApplicationTLV").front()[0], "14");
  for (const MAL_APP_TLV_ENTRY entry : {MAL_APP_TLV_ENTRY{0, 0x8906, 0x08, 0x77}, {2, 4791, 0x20, 0}}) {
    ASSERT_EQ(MAL_AddAppTlv(cnaPort.tag, &entry), 0u);
  }
  EXPECT_THAT(provider.sentTo("AddApplicationTLV")[0], ElementsAre("0", "35078", "8", kNotGiven));

  MAL_APP_TLV_PROPERTIES tlvs{.Admin = {1, 0, kLeave}};
  ASSERT_EQ(MAL_SetAppTlvProperties(cnaPort.tag, &tlvs), 0u);
  ASSERT_EQ(MAL_GetAppTlvProperties(cnaPort.tag, &(tlvs = {})), 0u);
  EXPECT_THAT(tlvs, FieldsAre(FieldsAre(1, 0, 1, _), FieldsAre(0, 0, 1, 0, 1, _)));
  for (const MAL_APP_TLV_ENTRY* table : {tlvs.Admin.TLV, tlvs.Oper.TLV}) {
    EXPECT_THAT(std::span(table, 3),
                ElementsAre(FieldsAre(0, 0x8906, 8, 0), FieldsAre(2, 4791, 0x20, 0), FieldsAre(0, 0, 0, 0)));
  }
}

}  // namespace
}  // namespace test
