// The converged calls as the library ships: no provider of the property tree, and so no converged adapter.
#include <hbarm/converged_settings.h>
#include <hbarm/dcb.h>
#include <hbarm/features.h>
#include <hbarm/iscsi.h>
#include <hbarm/iscsi_unsupported.h>
#include <hbarm/nic.h>
#include <hbarm/port_profiles.h>

#include "support/library_test.h"

namespace test {
namespace {

using Shipped = LibraryTest;

// Before the exit the calls find a running manager with no boards; after it the same calls give
// other statuses, so a caller can tell an empty system from a closed library.
TEST_F(Shipped, TheManagerStandsEmptyFromInitToExit) {
  const HBA_NAME name = wwpn(kBrevik);
  uint32_t word = 9;
  EXPECT_EQ(CvnGetCNATags(name, &word, &word, &word, &word), 1u);
  EXPECT_EQ(CvnGetCNAAttrInt32(name, 556, &word), 1u);
  EXPECT_EQ(CvnGetCNABoardCount(&word), 2u);
  // The failed calls above may leave word alone, but the board count has to overwrite the 9 with
  // 0, even though it returns 2.
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(CvnCNAChangeAdapterPersonality(name, "NIC"), 1u);
  EXPECT_EQ(LRM_SetDebugTraces(106, 6), 114u);
  EXPECT_THAT(readFile("/etc/cim/vorkad/cnaboardmgmt.log"),
              ContainsRegex(" CNA Board Management .*\\*\\*\\*DONE\\*\\*\\*.*initialized : 1\n"
                            "CNA port count \\(iSCSI\\+NIC\\)   : 0\n"));

  LRM_ExitLib();
  EXPECT_EQ(CvnGetCNATags(name, &word, &word, &word, &word), 2u);
  EXPECT_EQ(CvnCNABeaconing(name, 0, &word), 2u);
  EXPECT_EQ(CvnCNAChangeAdapterPersonality(name, "NIC"), 251u);
  EXPECT_EQ(LRM_SetDebugTraces(106, 6), 248u);
  // The library is already closed here, yet these give 4 and not 248: the arguments are checked
  // before the state of the library.
  EXPECT_EQ(LRM_SetDebugTraces(106, 7), 4u);
  EXPECT_EQ(LRM_SetDebugTraces(105, 0), 4u);
}

TEST_F(Shipped, AnFcoePortIsAnsweredForFromTheFibreChannelModel) {
  for (const uint32_t brevik : {0, 1}) {
    // The adapter is swapped under a running library, so the restart is needed before its ports
    // can be asked.
    useOnly(brevik != 0 ? sim::brevikFcoe() : sim::dravonFcoe()).driverFeatures = 0x2000;
    ASSERT_EQ(restart(), 0u);
    std::array<uint8_t, 512> answers{};
    ASSERT_EQ(LRM_GetHBAFeatureList(wwpn(0), 512, answers.data()), 0u);
    // Each row is an answer followed by the tags that must give it; the answers array is indexed
    // by tag, and 511 is its last element. Two rows depend on the model: tag 28 gives 1 on the
    // Brevik and 0 on the Dravon, while tag 414 does the opposite.
    const std::pair<uint32_t, std::vector<uint32_t>> expected[] = {
        {1, {1, 3, 9, 16, 22, 26, 32, 105, 400, 403, 410, 415, 438, 441, 451}},
        {0, {2, 15, 27, 104, 113, 380, 401, 402, 404, 405, 422, 430, 431, 434, 440, 447, 452, 468}},
        {2, {23}},
        {brevik, {28, 31, 201, 417, 443}},
        {1 - brevik, {414}},
        {255, {0, 35, 200, 202, 300, 409, 444, 459, 467, 469, 511}},
    };
    for (const auto& [answer, tags] : expected) {
      for (const uint32_t tag : tags) EXPECT_EQ(answers[tag], answer) << "tag " << tag << ", Brevik " << brevik;
    }
  }
}

TEST_F(Shipped, DcbCallsEndAtTheirArgumentsOrAtThePortLookup) {
  RM_CNA_CEE_PARAMS cee{.UseDefaults = 1};
  EXPECT_EQ(LRM_CNA_GetLldp(kNoSuchPort, nullptr), 186u);
  EXPECT_EQ(LRM_CNA_SetQCN_Params(kNoSuchPort, nullptr), 4u);
  EXPECT_EQ(LRM_CNA_GetTLV(kNoSuchPort, &cee.TlvPeer, 2), 21u);
  // Port and buffer are the same as in the call before; the last argument alone turns 21 into 5.
  EXPECT_EQ(LRM_CNA_GetTLV(kNoSuchPort, &cee.TlvPeer, 0x101), 5u);
  EXPECT_EQ(LRM_CNA_GetCEE_Params(wwpn(kBrevik), &cee), 2u);
  // UseDefaults went in as 1, so the call clears it even though it fails.
  EXPECT_EQ(cee.UseDefaults, 0u);
  uint32_t tag = 0;
  // Gives 251 where CvnGetCNATags gives 1 for the same port, so the two similarly named calls
  // cannot share error handling.
  EXPECT_EQ(CVN_CNA_GetTags(wwpn(kBrevik), &tag, &tag, &tag, &tag), 251u);
}

TEST_F(Shipped, IscsiAndNicCallsKnowNoFunction) {
  const HBA_NAME name = wwpn(kBrevik);
  // Logging has to be on before the calls. The expected ending has the target and route calls on
  // adjacent lines, so the boot target call between them logs nothing.
  setLogMode(0x1);
  EXPECT_EQ(LRM_iSCSI_GetTargets(name, 0, nullptr), 2u);
  EXPECT_EQ(LRM_iSCSI_AddBootTarget(name, 0, nullptr, nullptr, nullptr, nullptr), 2u);
  EXPECT_EQ(LRM_Ini_GetRouteTable(name, nullptr), 2u);
  EXPECT_THAT(logText(), testing::EndsWith("\nLRM_iSCSI_GetTargets:\nLRM_Ini_GetRouteTable"));

  RM_PORT_QOS qos{.version = 1, .nic = {100}};
  // The status for a missing function differs from call to call, even between the get and the set
  // of one setting, so each is pinned by itself.
  EXPECT_EQ(CRM_iSCSI_GetQoS(name, &qos), 106u);
  EXPECT_EQ(CRM_NIC_GetQoS(name, &qos), 106u);
  EXPECT_EQ(CRM_NIC_SetQoS(name, &qos), 114u);
  EXPECT_EQ(CRM_iSCSI_SetQoS(name, &qos), 251u);
  EXPECT_EQ(LRM_iSCSI_SetBootSession(name, nullptr, nullptr, 1), 106u);
  EXPECT_EQ(CRM_NIC_SetBootEnabled(name, 1), 119u);
  EXPECT_EQ(CRM_NIC_SetSRIOVEnabled(name, 1), 251u);
  uint32_t qualifier = 9;
  // A null name is no error here: the call succeeds and replaces the 9 with 0.
  EXPECT_EQ(iSCSI_generateISIDQualifier(nullptr, &qualifier), 0u);
  EXPECT_EQ(qualifier, 0u);
}

TEST_F(Shipped, ConfigurationCallsGiveTheirFirstFailingStep) {
  restartWith(sim::dravonFcoe());
  const HBA_NAME name = wwpn(0);
  RM_CHANNEL_MGMT_CNA_INFO mode{};
  RM_CHANNEL_MGMT_PORT_INFO channels{};
  RM_PROFILE_LIST profiles{};
  RM_ADAPTER_CONFIG_INFO config{};
  RM_LINK_RECONFIG_INFO links{};
  EXPECT_EQ(LRM_GetChannelMgmtCNAInfo(name, &mode), 2u);
  EXPECT_EQ(LRM_SetChannelMgmtCNAInfo(name, &mode), 248u);
  EXPECT_EQ(LRM_GetChannelMgmtPortInfo(name, &channels), 248u);
  EXPECT_EQ(LRM_SetChannelMgmtPortInfo(name, &channels), 248u);
  // A null list gives 8, while a real one gets as far as 114, so the pointer is checked first.
  EXPECT_EQ(LRM_ListProfiles(name, nullptr), 8u);
  EXPECT_EQ(LRM_ListProfiles(name, &profiles), 114u);
  EXPECT_EQ(LRM_SetPortProtocols(name, nullptr, 17), 114u);
  EXPECT_EQ(LRM_GetAdapterPortConfig(name, &config), 2u);
  EXPECT_EQ(LRM_SetAdapterPortConfig(name, &config), 2u);
  EXPECT_EQ(LRM_SetAdapterPortConfigDefaults(name), 2u);
  EXPECT_EQ(LRM_SetAriFuncs(name, 8), 2u);
  EXPECT_EQ(LRM_GetPortLinkReConfigInfo(name, &links), 2u);
  EXPECT_EQ(LRM_SetPortLinkReConfigInfo(name, 1, 0), 2u);
  EXPECT_EQ(LRM_RunFwCli(name, "a", "b"), 2u);
  EXPECT_EQ(LRM_EraseAdapterConfig(name, 101, 0), 251u);
}

// These helpers work on text alone, so the test needs no fixture and no running library.
TEST(IscsiTexts, NamesAreCheckedAndLunsDecoded) {
  EXPECT_EQ(iSCSI_validate_InitName("iqn.2011-04.Example:a"), 0u);
  EXPECT_EQ(iSCSI_validate_InitName(""), 0u);
  // With the underscore this name has 224 characters and passes, while the next, at 223, is
  // refused for the same underscore. The character check thus does not decide for the longer name.
  EXPECT_EQ(iSCSI_validate_InitName((std::string(223, 'a') + "_").c_str()), 0u);
  EXPECT_EQ(iSCSI_validate_InitName((std::string(222, 'a') + "_").c_str()), 1u);
  EXPECT_EQ(iSCSI_validate_InitName(nullptr), 186u);

  // The last two bytes carry the number, low byte first, without the top two bits of the second.
  // 0x25 and 0x40 give 0x25, which is 37; 0x01 and 0xC2 give 0x201.
  EXPECT_EQ(iSCSI_LunStrToLunNum("0000000000002540"), 37);
  EXPECT_EQ(iSCSI_LunStrToLunNum("00000000000001c2"), 0x201);
  // Fifteen digits are one short, and the result is 0, as for null; a caller cannot tell either
  // from a real LUN 0.
  EXPECT_EQ(iSCSI_LunStrToLunNum("000000000002540"), 0);
  EXPECT_EQ(iSCSI_LunStrToLunNum(nullptr), 0);
}

}  // namespace
}  // namespace test
