/*
 * Covers the data center bridging settings of a converged port: LLDP, DCBX, flow control, priority
 * groups, application TLVs and QCN. Most tests set a record through the library, then read it back
 * or inspect the provider nodes behind `dcbx`, `groups` and `tlvs`. `wordsOf` flattens records
 * into 32-bit words, so that one comparison covers values and field order alike. The getters' last
 * argument picks the view: 1 is the configured one and 0 the operational one.
 */
#include <hbarm/dcb.h>

#include "support/converged_test.h"

namespace test {
namespace {

using Words = std::vector<uint32_t>;

template <class Record>
Words wordsOf(const Record& record, size_t count = sizeof(Record) / 4) {
  // The copy is not bounded by the record, so `count` must not exceed its size in words. A smaller
  // count compares just the leading fields.
  Words words(count);
  std::memcpy(words.data(), &record, count * 4);
  return words;
}

class Dcb : public ConvergedTest {
 protected:
  // Replaces the port's table. The slots left zero mark its end, and the entries must fit the
  // fixed array, since the copy does not check. A failed assertion leaves only this helper, not
  // the calling test.
  void setTlvs(std::vector<RM_CNA_APP_TLV_ENTRY> entries) {
    RM_CNA_APP_TLV table{};
    std::ranges::copy(entries, table.Entries);
    ASSERT_EQ(LRM_CNA_SetTLV(kNic, &table), 0u);
  }

  Words protocolsInTable() {
    Words ids;
    // Reads the provider's nodes rather than asking the library, to show what was really stored.
    for (zari::Node* entry : tlvs.instancesOf("ApplicationTLV"))
      ids.push_back(zari::numberOf((*entry)["ProtocolID"].value));
    return ids;
  }

  // `groups` and `tlvs` are reached through `dcbx`, so it has to be declared, and thereby
  // initialized, before them.
  zari::Node& dcbx = cnaPort["DCBX"];
  zari::Node& groups = dcbx["PriorityGroups/AdministratorPGSetting"];
  zari::Node& tlvs = dcbx["ApplicationTLVGroups/AdministratorTLVSetting"];
  RM_CNA_CEE_PARAMS cee{};
};

TEST_F(Dcb, AWholeCeeRecordReadsBackAsItWasWritten) {
  cee.Lldp = {0, 1, 1, 1, 0, 0};
  cee.DcbxVars = {.DCBXState = 1, .DCBXMode = 0};
  cee.PfcConfigured = {.PriorityBitMap = 0x18, .Enabled = 1};
  // The three groups share out 100 percent, and 0xE7, 0x10 and 0x08 together cover each of the
  // eight priorities once.
  cee.PgConfigured = {
      .Bandwidth = {20, 30, 50}, .PriorityMembership = {0xE7, 0x10, 0x08}, .PG15PriorityMembership = 0x80};
  cee.TlvConfigured.Entries[0] = {0, 0x8906, 0, 0x08};
  cee.TlvConfigured.Entries[1] = {1, 3260, 0, 0x10};
  // Written through the iSCSI function and read through the NIC: the settings belong to the port,
  // not to one function.
  ASSERT_EQ(LRM_CNA_SetCEE_Params(kIscsi, &cee), 0u);
  EXPECT_EQ(cnaPort["LLDP/LocalConfiguration/SystemDescriptionTLV"].value, "enabled");
  EXPECT_EQ(dcbx["DCBXPortVars/DCBXMode"].value, "CIN");
  EXPECT_EQ(groups["PG2/Bandwidth"].value, "50");

  RM_CNA_CEE_PARAMS read{};
  ASSERT_EQ(LRM_CNA_GetCEE_Params(kNic, &read), 0u);
  EXPECT_EQ(wordsOf(read.Lldp), wordsOf(cee.Lldp));
  EXPECT_THAT(wordsOf(read.DcbxVars), ElementsAre(1, 1, 2, 0, 0, 0));
  EXPECT_THAT(wordsOf(read.PfcConfigured, 7), ElementsAre(0x18, 0, 1, 1, 1, 0, 0));
  EXPECT_THAT(wordsOf(read.PfcOperational, 7), ElementsAre(0x18, 0, 1, 0, 0, 0, 1));
  EXPECT_THAT(wordsOf(read.PgConfigured, 6), ElementsAre(1, 1, 1, 1, 0, 1));
  for (const RM_CNA_PG_SETTING& view : {read.PgConfigured, read.PgOperational}) {
    EXPECT_THAT(view.Bandwidth, ElementsAreArray(cee.PgConfigured.Bandwidth));
    EXPECT_THAT(view.PriorityMembership, ElementsAreArray(cee.PgConfigured.PriorityMembership));
    EXPECT_EQ(view.NumPGSupported, 8u);
    EXPECT_EQ(view.PG15PriorityMembership, 0u) << "the function has no RoCE";
  }
  EXPECT_THAT(wordsOf(read.TlvConfigured, 6), ElementsAre(2, 1, 1, 1, 0, 0));
  // The whole array is compared, so the unused slots must come back as zeros too.
  EXPECT_EQ(wordsOf(read.TlvConfigured.Entries), wordsOf(cee.TlvConfigured.Entries));
  EXPECT_EQ(wordsOf(read.TlvOperational.Entries), wordsOf(cee.TlvConfigured.Entries));
  EXPECT_THAT(wordsOf(read.TlvOperational, 6), ElementsAre(2, 1, 0, 0, 0, 1));

  // The operational view's flags are its own, not the configured ones.
  dcbx["ApplicationTLVGroups/OperationalTLVSettings/OperationalMode"].value = "no";
  dcbx["ApplicationTLVGroups/OperationalTLVSettings/Error"].value = "yes";
  ASSERT_EQ(LRM_CNA_GetTLV(kNic, &read.TlvOperational, 0), 0u);
  EXPECT_THAT(wordsOf(read.TlvOperational, 6), ElementsAre(2, 0, 0, 0, 1, 1));
}

TEST_F(Dcb, AnAggregateGoesOnAfterAFailureAndReportsTheLast) {
  ASSERT_EQ(LRM_CNA_GetCEE_Params(kNic, &cee), 0u);
  // The LLDP part fails with 21 on this value, yet the flow control bitmap after it is written.
  cee.Lldp.TxState = 7;
  cee.PfcConfigured.PriorityBitMap = 0x03;
  EXPECT_EQ(LRM_CNA_SetCEE_Params(kNic, &cee), 21u);
  EXPECT_EQ(dcbx["PFC/AdministratorPFCSetting/PriorityBitMap"].value, "0x3");
  // Now the priority groups fail as well, and their later 64 replaces the 21 of LLDP.
  makeBusy("ConfigurePGSettings");
  EXPECT_EQ(LRM_CNA_SetCEE_Params(kNic, &cee), 64u);
}

TEST_F(Dcb, DefaultsFollowTheProtocolsInThePortsTable) {
  const RM_CNA_APP_TLV_ENTRY iscsiTlv{1, 3260, 0, 1}, fip{0, 0x8914, 0, 1}, roce{0, 0x8915, 0, 1},
      other{0, 0x1234, 0, 1};
  // iSCSI defaults to priority bit 0x10, FIP to 0x08 and RoCE to 0x20; an unknown protocol gets 0.
  // With iSCSI and FIP, flow control is 0x10 | 0x08 = 0x18, group 0 keeps the rest, 0xE7, and the
  // shares are 20, 40 and 40. RoCE beside FIP stays in group 0 (0xF7), but alone it moves to group
  // 15, leaving 0xDF. RoCE also switches the QCN flags on, and an empty table yields zeros.
  const struct {
    std::vector<RM_CNA_APP_TLV_ENTRY> table;
    Words priorities, bandwidths, memberships;
    uint32_t pfc, group15, qcn;
  } rows[] = {
      {{iscsiTlv, other, fip}, {0x10, 0, 0x08}, {20, 40, 40}, {0xE7, 0x10, 0x08}, 0x18, 0, 0},
      {{iscsiTlv}, {0x10, 0, 0}, {50, 50, 0}, {0xEF, 0x10, 0}, 0x10, 0, 0},
      {{fip, roce}, {0x08, 0x20, 0}, {50, 50, 0}, {0xF7, 0x08, 0}, 0x28, 0, 1},
      {{roce}, {0x20, 0, 0}, {100, 0, 0}, {0xDF, 0, 0}, 0x20, 0x20, 1},
      {{}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
  };
  for (const auto& row : rows) {
    // The bitmap differs in every row, so it is enough to tell which row failed.
    SCOPED_TRACE(row.pfc);
    setTlvs(row.table);
    // Asks for computed defaults; the priorities of 1 stored by `setTlvs` must therefore not show
    // up below.
    cee.UseDefaults = 1;
    ASSERT_EQ(LRM_CNA_GetCEE_Params(kNic, &cee), 0u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cee.TlvConfigured.Entries[i].PriorityBitMap, row.priorities[i]);
    EXPECT_EQ(wordsOf(cee.PgConfigured.Bandwidth, 3), row.bandwidths);
    EXPECT_EQ(wordsOf(cee.PgConfigured.PriorityMembership, 3), row.memberships);
    EXPECT_EQ(cee.PgConfigured.PG15PriorityMembership, row.group15);
    EXPECT_THAT(wordsOf(cee.PfcConfigured, 5), ElementsAre(row.pfc, 0, 1, 1, 1));
    EXPECT_THAT(wordsOf(cee.Lldp, 6), ElementsAre(1, 1, 0, 1, 0, 1));

    RM_CNA_QCN_PARAMS qcn{.UseDefaults = 1};
    ASSERT_EQ(LRM_CNA_GetQCN_Params(kNic, &qcn), 0u);
    EXPECT_THAT(wordsOf(qcn, 6), ElementsAre(0, 0, 3, row.qcn, row.qcn, row.qcn));
  }
}

TEST_F(Dcb, AnUnresolvedDcbxStateStopsEveryCallWithNothingWritten) {
  dcbx["DCBXPortVars/DCBXState"].value = "N/A";
  RM_CNA_QCN_PARAMS qcn{};
  uint32_t words[9]{};
  // A braced list is evaluated from left to right, so the calls run in the order written, and each
  // must stop with 222 on its own.
  EXPECT_THAT((Words{LRM_CNA_GetLldp(kNic, &cee.Lldp), LRM_CNA_SetLldp(kNic, &cee.Lldp),
                     LRM_CNA_SetDcbxPortVars(kNic, &cee.DcbxVars), LRM_CNA_GetPFC(kNic, &cee.PfcPeer, 1),
                     LRM_CNA_SetPFC(kNic, &cee.PfcPeer), LRM_CNA_GetPGPriorityBitmaps(kNic, words, 1),
                     LRM_CNA_SetPGPriorityBitmaps(kNic, words), LRM_CNA_SetPGPriorityBitmapsExt(kNic, words),
                     LRM_CNA_GetPGBandwidth(kNic, words, 1), LRM_CNA_SetPGBandwidth(kNic, words),
                     LRM_CNA_GetPGSetting(kNic, &cee.PgPeer, 1), LRM_CNA_SetPGSetting(kNic, &cee.PgPeer),
                     LRM_CNA_GetTLV(kNic, &cee.TlvPeer, 1), LRM_CNA_SetTLV(kNic, &cee.TlvPeer),
                     LRM_CNA_GetCEE_Params(kNic, &cee), LRM_CNA_SetCEE_Params(kNic, &cee),
                     LRM_CNA_GetQCN_Params(kNic, &qcn), LRM_CNA_SetQCN_Params(kNic, &qcn)}),
              Each(222u));
  EXPECT_THAT(provider.calls(), IsEmpty());
  EXPECT_THAT(wordsOf(cee), Each(0u));
  // This getter fails too but still fills its record, with all ones as the state, so it must come
  // after the check for zeros.
  EXPECT_EQ(LRM_CNA_GetDcbxPortVars(kNic, &cee.DcbxVars), 222u);
  EXPECT_THAT(wordsOf(cee.DcbxVars, 4), ElementsAre(0xFFFFFFFF, 1, 2, 1));
}

TEST_F(Dcb, ATableIsReplacedUpToItsFirstGapUnlessItCannotBeEnabled) {
  // The empty third entry ends the table, so the 0x8906 entry behind it is never stored.
  RM_CNA_APP_TLV table{.Entries = {{1, 4791, 0, 0x04}, {0, 0x8915, 0, 0x20}, {}, {0, 0x8906, 0, 0x08}}};
  // Enabling comes before replacing: when this write is refused, the old table with 3260 is still
  // there.
  refuse("Willing", 1, zari::Operation::Write);
  EXPECT_EQ(LRM_CNA_SetTLV(kNic, &table), 114u);
  EXPECT_THAT(protocolsInTable(), ElementsAre(3260));

  provider.clearFaults();
  ASSERT_EQ(LRM_CNA_SetTLV(kNic, &table), 0u);
  EXPECT_THAT(protocolsInTable(), ElementsAre(4791, 0x8915));
  // The 4791 entry came with 0x04 but takes the 0x20 of the 0x8915 entry. The change is also made
  // in the caller's table, as the next check shows.
  EXPECT_EQ(tlvs["ApplicationTLV0/PriorityBitMap"].value, "0x20");
  EXPECT_EQ(table.Entries[0].PriorityBitMap, 0x20u);
}

TEST_F(Dcb, MembershipsAndBandwidthsAreWrittenApartAndGroup15NeedsRoce) {
  // The ninth word is group 15. The plain call leaves that group alone, and only the Ext call
  // writes it.
  const uint32_t bitmaps[9] = {0x0F, 0x70, 0, 0, 0, 0, 0, 0, 0x80};
  const uint32_t shares[8] = {70, 30};
  std::string& group15 = groups["PG15PriorityMembership"].value;
  group15 = "0x40";
  ASSERT_EQ(LRM_CNA_SetPGPriorityBitmaps(kNic, bitmaps), 0u);
  // Memberships are cleared first, with the current share of 50 kept, and then set. Two passes
  // over eight groups make 16 calls.
  EXPECT_THAT(provider.sentTo("ConfigurePGSettings")[0], ElementsAre("0x0", "50"));
  ASSERT_EQ(LRM_CNA_SetPGBandwidth(kNic, shares), 0u);
  // Index 16 is therefore the first call of the bandwidth set, which releases the share to 0 and
  // keeps membership 0xf.
  EXPECT_THAT(provider.sentTo("ConfigurePGSettings")[16], ElementsAre("0xf", "0"));
  EXPECT_EQ(group15, "0x40");

  uint32_t read[8]{};
  ASSERT_EQ(LRM_CNA_GetPGPriorityBitmaps(kNic, read, 1), 0u);
  EXPECT_THAT(read, ElementsAreArray(bitmaps, 8));
  ASSERT_EQ(LRM_CNA_GetPGBandwidth(kNic, read, 0), 0u);
  EXPECT_EQ(LRM_CNA_GetPGPriorityBitmaps(kNic, read, 3), 4u);
  // Both refusals of view 3 leave the buffer alone, so it still holds the shares read before. View
  // 2 fails as well, but clears it.
  EXPECT_EQ(LRM_CNA_GetPGBandwidth(kNic, read, 3), 21u);
  EXPECT_THAT(read, ElementsAreArray(shares));
  EXPECT_EQ(LRM_CNA_GetPGBandwidth(kNic, read, 2), 4u);
  EXPECT_THAT(read, Each(0u));

  ASSERT_EQ(LRM_CNA_SetPGPriorityBitmapsExt(kNic, bitmaps), 0u);
  // Without RoCE the Ext call writes 0 in place of the 0x80 it was given.
  EXPECT_EQ(group15, "0x0");
  nic["IsRoCEEnabled"].value = "True";
  rediscover();
  ASSERT_EQ(LRM_CNA_SetPGPriorityBitmapsExt(kNic, bitmaps), 0u);
  EXPECT_EQ(group15, "0x80");
}

TEST_F(Dcb, ADravonsOperationalGroupsAreRebuiltAroundTheApplicationsPriority) {
  becomeDravon();
  // A filler that no row expects as a real value, to tell a group left untouched from one set to
  // 0.
  constexpr uint32_t kUnwritten = 0xEE;
  const struct {
    RM_CNA_PG_SETTING offered;
    uint32_t application;
    Words memberships, bandwidths;
  } rows[] = {
      {{.Bandwidth = {40, 50, 10}, .PriorityMembership = {0x08, 0xF6, 0x01}},
       0x08,
       {0x08, 0xF7, kUnwritten},
       {40, 60, kUnwritten}},
      {{.Bandwidth = {10, 20, 70}, .PriorityMembership = {0x01, 0xF6, 0x08}},
       0x08,
       {kUnwritten, 0xF7, 0x08},
       {kUnwritten, 30, 70}},
      {{.Bandwidth = {45, 55}, .PriorityMembership = {0x77, 0x08}}, 0x08, {0x77, 0x08, 0}, {45, 55, 0}},
      {{.Bandwidth = {100}, .PriorityMembership = {0xFF}}, 0, {0xFF, 0, 0}, {100, 0, 0}},
  };
  for (const auto& row : rows) {
    ASSERT_EQ(LRM_CNA_SetPGSetting(kNic, &row.offered), 0u);
    setTlvs({{0, row.application != 0 ? 0x8906u : 0, 0, row.application}});
    RM_CNA_PG_SETTING view{};
    std::ranges::fill(view.Bandwidth, kUnwritten);
    std::ranges::fill(view.PriorityMembership, kUnwritten);
    ASSERT_EQ(LRM_CNA_GetPGSetting(kNic, &view, 0), 0u);
    EXPECT_EQ(wordsOf(view.PriorityMembership, 3), row.memberships);
    EXPECT_EQ(wordsOf(view.Bandwidth, 3), row.bandwidths);
  }
}

TEST_F(Dcb, QcnHasThreeViewsAndItsWritesAreTraced) {
  // The all-ones Advertise is logged as -1 but reads back as 1.
  RM_CNA_QCN_PARAMS qcn{.QcnConfigured = {.Enabled = 0, .Willing = 1, .Advertise = 0xFFFFFFFF}};
  setLogMode(0x2);
  ASSERT_EQ(LRM_CNA_SetQCN_Params(kNic, &qcn), 0u);
  EXPECT_THAT(logText(), HasSubstr("\n***After Set QCN Setting***\nStatus=0\nAdmin\n=====\nAdvertise=-1\nEnabled=0\n"
                                   "CNPVBitMap=0x0\nReadyBitMap=0x0\nWilling=1"));
  ASSERT_EQ(LRM_CNA_GetQCN_Params(kNic, &qcn), 0u);
  EXPECT_EQ(qcn.Version, 1u);
  // The last two words differ between the three views, so a mix-up of views would show.
  EXPECT_THAT(wordsOf(qcn.QcnConfigured, 13), ElementsAre(0, 3, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0x20, 0));
  EXPECT_THAT(wordsOf(qcn.QcnOperational, 13), ElementsAre(0, 3, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0x21, 0x22));
  EXPECT_THAT(wordsOf(qcn.QcnPeer, 13), ElementsAre(0, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0x23, 0x24));
}

}  // namespace
}  // namespace test
