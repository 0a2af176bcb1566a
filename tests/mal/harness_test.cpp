#include <hbarm/mal/harness.h>

#include <regex>
#include <set>

#include "support/host_files.h"
#include "support/host_test.h"
#include "support/property_tree.h"

namespace test {
namespace {

using Texts = std::vector<std::string>;

class Harness : public testing::Test, protected WithPropertyTree {
 protected:
  RM_STATUS run(uint32_t code, const Texts& texts) {
    std::array<const char*, 6> a{};
    for (size_t i = 0; i < texts.size(); ++i) a[i] = texts[i].c_str();
    RM_STATUS status = 0;
    provider.forgetCalls();
    printed = consoleOf([&] { status = LRM_MalTest({}, code, a[0], a[1], a[2], a[3], a[4], a[5]); });
    return status;
  }

  RM_STATUS run(uint32_t code, const zari::Node& node, Texts texts = {}) {
    texts.insert(texts.begin(), tagOf(node));
    return run(code, texts);
  }

  static std::string tagOf(const zari::Node& node) { return std::to_string(node.tag); }

  std::string firstPrintedTag() {
    std::smatch match;
    std::regex_search(printed, match, std::regex("Tag=([0-9]+)"));
    return match[1];
  }

  /// The writes and actions of the last run: "Name(first,second) Other() ".
  std::string sent() {
    std::string text;
    for (const zari::Call& call : provider.calls()) {
      if (call.operation == zari::Operation::Refresh) continue;
      text += call.name + "(";
      for (const std::string& argument : call.arguments) text += (zari::isGiven(argument) ? argument : "-") + ",";
      text.erase(text.find_last_not_of(',') + 1);
      text += ") ";
    }
    return text;
  }

  std::string printed;
};

TEST_F(Harness, WalksFromTheRootToANicFunction) {
  ASSERT_EQ(run(1, Texts{}), 0u);
  EXPECT_THAT(printed, testing::StartsWith("Melvants:\n Instance=0, Tag="));
  ASSERT_EQ(run(3, Texts{firstPrintedTag()}), 0u);
  ASSERT_EQ(run(34, Texts{zari::hex(std::stoul(firstPrintedTag()))}), 0u);
  EXPECT_THAT(printed, HasSubstr("\n  MACAddress*         = 02-56-4b-c0-00-00\n"));
  EXPECT_THAT(printed, HasSubstr("\n  DeviceID       = 0x710\n"));
}

TEST_F(Harness, EachListedCodeReachesItsTestAndNoOtherDoesAnything) {
  struct Case {
    uint32_t code;
    const zari::Node& node;
    Texts texts;
    std::string shows;  ///< Part of what is printed or sent.
    RM_STATUS status = 0;
  };
  zari::Node& tcpIp = iscsi["Network/TCPIPConfiguration"];
  zari::Node& portal = iscsi["Discovery/SendTargetPortal0"];
  zari::Node& session = target["Session0"];
  zari::Node& channel = cnaPort["ChannelManagement/Channel0"];
  zari::Node& logModule = controller["ExtFATData/ExtFATModule0"];
  const std::string chap = "me,initiator-word,you,target-secret";
  writeFile("/tmp/image.ufi", "firmware");
  // Whatever deletes a node comes after the other uses of it.
  const std::vector<Case> cases{
      {1, controller, {}, "Melvants:\n"},
      {2, controller, {}, "PDisco HBAs:\n Instance=0"},
      {3, controller, {}, "Nic Physical HBAs:\n Instance=0"},
      {4, controller, {}, "iSCSI Physical HBAs:\n Instance=0"},
      {5, iscsi, {}, "iSCSI Logical HBAs:\n Instance=0"},
      {6, iscsi, {}, "Targets:\n"},
      {7, iscsi, {}, "SendTarget Portals:\n"},
      {8, target, {}, "Sessions:\n"},
      {9, target, {}, "Target Portals:\n"},
      {10, target, {}, "LUNs:\n"},
      {11, controller, {}, "ExtFatModules:\n"},
      {12, cnaPort, {}, "Number of Channels: 4\nChannels:\n"},
      {20, controller, {}, "  VorkadSerialNumber = VK27000000\n  PersonalityMgmtWrd = 1f\n"},
      {21, controller, {"1"}, "Event Log\n Entry = 1\n  SequenceNumber = 102\n"},
      {22, controller, {}, "ClearEventLog()"},
      {23, controller, {"/tmp/image.ufi"}, "UpgradeFlashROM(/tmp/image.ufi)"},
      {24, controller, {"/tmp/fat"}, "RetrieveFATData(/tmp/fat)"},
      {25, controller, {}, "ClearFATData()"},
      {26, controller, {"0", "1", "2"}, "EnterLoopBackMode(0,1,PhyLoopBack)"},
      {27, controller, {"0", "1"}, "ExitLoopBackMode(0,1)"},
      {30, cnaPort, {}, "PortState*         = 1\n\n TransceiverPageA0\nByte Dump\n"},
      {31, cnaPort, {"BeaconState", "1"}, "Beacon(60,0,Enabled)"},
      {32, iscsi, {}, "0x5a10\n\n PCI Config Region\nByte Dump\n"},
      {33, iscsi, {"iSCSIBIOSEnable", "1"}, "iSCSIBIOSEnable(yes)"},
      {34, nic, {}, " PCI Config Region\n\nByte Dump\n"},
      {35, nic, {"MacAddress", "02-56-4b-00-00-99"}, "MACAddress(02-56-4b-00-00-99)"},
      {36, iscsi, {}, "\n DefaultGateway*      = 192.0.2.1\n"},
      {37, iscsi, {"InitiatorIPAddress", "192.0.2.11"}, "ConfigureIPAddress(192.0.2.11,255.255.255.0)"},
      {38, iscsi, {}, "iSCSI NIC Configuration\n ActivePort "},
      {40, logicalHba, {}, "  LoginOptions\n   DataDigest    = CRC32C\n"},
      {41, logicalHba, {"InitiatorAlias", "other"}, "InitiatorAlias(other)"},
      {42, logicalHba, {"HeaderDigest", "CRC32C"}, "HeaderDigest(CRC32C)"},
      {43, logicalHba, {"Mutual CHAP", chap}, "ConfigureCHAP(Mutual CHAP,me,initiator-word,you,target-secret,"},
      {44, iscsi, {}, "  SessionFormatErrors      = 22\n"},
      {45, iscsi, {"-1"}, " Entry = 0\n  IpAddress      = 192.0.2.20\n"},
      {46, iscsi, {"192.0.2.30", "3260"}, "AddSendTargetPortal(192.0.2.30,3260)"},
      {50, portal, {}, "SendTarget Portal Properties\n LoginOptions\n"},
      {51, portal, {"DataDigest", "None"}, "DataDigest(None)"},
      {52, portal, {"Mutual CHAP", chap}, "ConfigureCHAP(Mutual CHAP,me,"},
      {63, portal, {}, "DiscoverTargets()"},
      {47, iscsi, {tagOf(portal)}, "DeleteSendTargetPortal(0)"},
      {60, iscsi, {"iqn.b", "192.0.2.31", "0xCBC"}, "AddTarget(iqn.b,192.0.2.31,3260,"},
      {62, iscsi, {}, "RefreshAvailableTargets()"},
      {70, target, {}, "  TargetPortal 0\n   TargetIPAddress = 192.0.2.20\n"},
      {71, target, {"ETO", "45"}, "ETO(45)"},
      {72, target, {"ImmediateData", "Yes"}, "ImmediateData(Yes)"},
      {73, target, {"Mutual CHAP", chap}, "ConfigureCHAP(Mutual CHAP,me,"},
      {76, target, {}, "RescanLUNs()"},
      {80, session, {}, "  ISID                 = 40000137a001\n"},
      {81, target["LUN0"], {}, "  LUNType           = 0xc\n"},
      {82, session, {"1"}, "iSCSIBoot(true)"},
      {75, target, {tagOf(session)}, "Logout(0)"},
      {74, target, {"192.0.2.20", "0", "iqn.c", "0"}, "Login(192.0.2.20,-,iqn.c,-,"},
      {61, iscsi, {tagOf(target)}, "DeleteTarget(0)"},
      {100, cnaPort, {}, "LLDP Properties\n"},
      {101, cnaPort, {"RxState", "0"}, "RxState(disabled)"},
      {102, cnaPort, {}, "DCBX PortVars\n  DCBXMode* "},
      {103, cnaPort, {"DCBXState", "0"}, "DCBXState(disabled)"},
      {104, cnaPort, {}, "  PriorityBitMap* = 0x10\n"},
      {105, cnaPort, {"PriorityBitMap", "24"}, "PriorityBitMap(0x18)"},
      {106, cnaPort, {"1"}, "= 1\n  PG 1: PriorityMembership* = 0x10, Bandwidth* = 50\n Op"},
      {107, cnaPort, {"Willing", "0"}, "Willing(no)"},
      {108, cnaPort, {"2", "16"}, "ConfigurePGSettings(0x10,0)"},
      {109, cnaPort, {"2", "30"}, "ConfigurePGSettings(0x10,30)"},
      {110, cnaPort, {}, " Operational\n  Enabled = 1\n"},
      {111, cnaPort, {"Advertise", "0"}, "Advertise(no)"},
      {112, cnaPort, {"0"}, "   ProtocolID       = 0xcbc\n"},
      {113, cnaPort, {"1", "0x8906", "8", "0"}, "AddApplicationTLV(1,35078,8,"},
      {114, cnaPort, {}, "DeleteApplicationTLV(0)"},
      {210, controller, {}, "Adapter Personality Information\n"},
      {211, controller, {"NIC"}, "SetPersonality(NIC)"},
      {335, iscsi, {}, "EraseConfiguration("},
      {371, iscsi, {"192.0.2.7"}, "Ping(192.0.2.7)"},
      {381, iscsi, {}, "  IpAddress  = 192.0.2.5\n  PortNumber = 3205\n"},
      {382, iscsi, {"192.0.2.6", "3205"}, "ConfigureiSNSServer(192.0.2.6,3205)"},
      {383, iscsi, {tagOf(iscsi["iSNS/iSNSServer0"])}, "DeleteiSNSServer(0)"},
      {384, iscsi, {"0"}, "iSNSEnabled(no)"},
      {385, iscsi, {}, "DiscoveryiSNSThruDHCP()"},
      {391, iscsi, {"0"}, "  MacAddress = 02-53-57-00-00-01\n"},
      {392, iscsi, {"192.0.2.2", "02-53-57-00-00-02"}, "AddARPTableEntry(192.0.2.2,02-53-57-00-00-02)"},
      {393, iscsi, {tagOf(tcpIp["ARPTable/ARPTableEntry0"])}, "DeleteARPTableEntry(0)"},
      {394, iscsi, {"-1"}, "  Subnet Mask = 255.255.255.0\n"},
      {395,
       iscsi,
       {"203.0.113.0", "255.255.0.0", "192.0.2.1"},
       "AddRouteTableEntry(203.0.113.0,255.255.0.0,192.0.2.1)"},
      {396, iscsi, {tagOf(tcpIp["RouteTable/RouteTableEntry0"])}, "DeleteRouteTableEntry(0)"},
      {400, controller, {}, "Mode: RAM,\tPortMask: 0xF, FuncMask: 0xFF, TrcLev: 4.\n"},
      {401, logModule, {"RAM", "64", "3", "0xF"}, "TraceLevel(64)"},
      {402, controller, {"64", "1", "0", "1", "0"}, "EnableLoggingOnAllModules(64,Yes,No,Yes,No)"},
      {403, controller, {"0", "1", "0", "1"}, "DisableLoggingOnAllModules(No,Yes,No,Yes)"},
      {404, controller, {}, "SetDefaultLoggingConfiguration()"},
      {405, controller, {"/tmp/arm", "1"}, "RetrieveARMLog(/tmp/arm,1)"},
      {409, controller, {"/tmp/core", "all"}, "CoreDump(/tmp/core,all)"},
      {410, cnaPort, {}, "  EstimatedLength           =    42\n"},
      {411, cnaPort, {}, "  PHYFrameCounter         = 5000000000\n"},
      {412, cnaPort, {}, "Self Test Result: 4\n"},
      {413, cnaPort, {}, "  PairDLengthEstimation =         44\n"},
      {414, cnaPort, {"70"}, "NVPValue(70)"},
      {415, cnaPort, {}, "SelfTest()"},
      {416, cnaPort, {}, "RunTDR()"},
      {420, controller, {}, "= UMC,vNIC1,NPAR\n"},
      {421, channel, {}, "  Min Bandwidth  = 25\n"},
      {422, cnaPort, {}, "Instance=3\n  FunctionNumber = 6\n"},
      {423, controller, {"ConfiguredManagementType", "UMC"}, "ConfigureChannelManagement(Enabled,UMC)"},
      {424, channel, {"LPVID", "2"}, "", 1},
      {430, controller, {"4"}, "SetMaxFunctionNumber(4)"},
  };

  std::set<uint32_t> listed;
  for (const Case& c : cases) {
    listed.insert(c.code);
    EXPECT_EQ(run(c.code, c.node, c.texts), c.status) << c.code;
    EXPECT_THAT(printed + sent(), HasSubstr(c.shows)) << c.code;
  }
  EXPECT_THAT(listed, SizeIs(104));
  for (uint32_t code = 0; code <= 1000; ++code) {
    if (listed.contains(code)) continue;
    EXPECT_EQ(run(code, controller), 4u) << code;
    EXPECT_EQ(printed + sent(), "") << code;
  }
}

TEST_F(Harness, ASetterChangesOnlyTheNamedProperty) {
  ASSERT_EQ(run(101, cnaPort, {"txstate", " 0"}), 0u);
  EXPECT_THAT(provider.callNames(), Contains("TxState"));
  ASSERT_EQ(run(100, cnaPort), 0u);
  EXPECT_EQ(printed,
            "LLDP Properties\n"
            " PortDescriptionTLV*    = 0\n"
            " RxState*               = 1\n"
            " SystemCapabilitiesTLV* = 0\n"
            " SystemDescriptionTLV*  = 0\n"
            " SystemNameTLV*         = 1\n"
            " TxState*               = 0\n");
}

TEST_F(Harness, ItsOwnRefusalsNeverReachTheTree) {
  struct Case {
    uint32_t code;
    Texts texts;
    RM_STATUS status;
  };
  for (const Case& c : std::vector<Case>{{101, {"State", "1"}, 215},
                                         {41, {}, 215},
                                         {37, {"VLANId", "-1"}, 215},
                                         {37, {"DefaultGateway", ""}, 21},
                                         {35, {"MacAddress", "00:11:22:33:44:55"}, 21},
                                         {392, {"192.0.2.9", "0-1-2-3-4-5"}, 21},
                                         {60, {"iqn.a", ""}, 21},
                                         {73, {"Mutual CHAP", "me,,initiator-word,you"}, 4},
                                         {108, {"8", "1"}, 6},
                                         {31, {"PortState", "Enabled"}, 21},
                                         {109, {"1"}, 21},
                                         {391, {"1"}, 6}}) {
    EXPECT_EQ(run(c.code, iscsi, c.texts), c.status) << c.code;
    EXPECT_EQ(printed, "") << c.code;
    EXPECT_THAT(sent(), testing::AnyOf("", "RefreshARPTableEntry() ")) << c.code;
  }
}

TEST_F(Harness, SecretsShowOnlyAsAsterisks) {
  ASSERT_EQ(run(43, logicalHba, {"One-Way CHAP", "me,initiator-word"}), 0u);
  ASSERT_EQ(run(40, logicalHba), 0u);
  EXPECT_THAT(
      printed,
      HasSubstr("  InitiatorSecret*      = ********\n  TargetCHAPName*       = \n  TargetSecret*         = \n"));
  EXPECT_THAT(printed, Not(HasSubstr("initiator-word")));

  ASSERT_EQ(run(43, logicalHba, {"none", "ignored"}), 0u);
  EXPECT_EQ(sent(), "DeleteCHAP(-) ");
}

TEST_F(Harness, GatewayAndAliasSurviveChangesBesideThem) {
  ASSERT_EQ(run(37, iscsi, {"VLANId", "100"}), 0u);
  EXPECT_EQ(iscsi["Network/TCPIPConfiguration/DefaultGateway"].value, "192.0.2.1");
  for (const Texts& change :
       {Texts{"InitiatoriSCSIName", "iqn.new"}, {"MaxBytesPerSecond", "5"}, {"MaxIosPerSecond", "5"}}) {
    ASSERT_EQ(run(41, logicalHba, change), 0u);
    EXPECT_EQ(logicalHba["InitiatoriSCSIName/InitiatorAlias"].value, "host");
  }
  EXPECT_EQ(logicalHba["InitiatoriSCSIName/InitiatoriSCSIName"].value, "iqn.new");

  refuse("InitiatorAlias", 1, zari::Operation::Read);
  EXPECT_EQ(run(41, logicalHba, {"InitiatoriSCSIName", "iqn.newer"}), 114u);
  EXPECT_EQ(sent(), "");
}

TEST_F(Harness, SelectorsPickOneEntryOrAll) {
  EXPECT_EQ(run(21, controller, {"-1"}), 114u);
  EXPECT_THAT(printed, ContainsRegex("^Event Log\n Entry = 0\n.*Link up.* Entry = 1\n.*ErrorCode      = 12\n$"));
  EXPECT_EQ(run(21, controller, {"1024"}), 4u);
  EXPECT_EQ(run(106, cnaPort, {"9"}), 0u);
  EXPECT_THAT(printed, testing::AllOf(HasSubstr(" Operational\n"), Not(HasSubstr("  PG "))));
}

TEST_F(Harness, APersonalityThatFillsItsFieldEndsThere) {
  const std::string full(20, 'p');
  controller["Personality"].set({{"CurrentPersonality", full}, {"AvailablePersonalities", full + "/NIC"}});
  ASSERT_EQ(run(210, controller), 0u);
  EXPECT_EQ(printed, "Adapter Personality Information\n  Current Personality          = " + full +
                         "\n  Configured Personality       = iSCSI\n  # of Available Personalities = 2\n\n"
                         "  Available Personalities:\n    Available Personality[0] = " +
                         full + "\n    Available Personality[1] = NIC\n");
}

TEST(HarnessAddresses, OnlyWellFormedTextsConvert) {
  std::array<uint8_t, 6> bytes{};
  ASSERT_EQ(MAL_StrToMacAddress(bytes.data(), "00-11-22-33-44-aF"), 0u);
  ASSERT_EQ(MAL_StrToIpAddress(bytes.data(), "1.2.3.255"), 0u);
  EXPECT_THAT(bytes, ElementsAre(1, 2, 3, 255, 0x44, 0xAF));
  for (const char* text : {"1.2.3", "1.2.3.4.5", "256.1.1.1", "1..2.34", "1.2.3.4 ", "0001.002.003.004"}) {
    EXPECT_EQ(MAL_StrToIpAddress(bytes.data(), text), 21u) << text;
  }
  for (const char* text : {"100-1-22-33-44-55", "0011--22-33-44-55", "00-11-22-33-44-5g"}) {
    EXPECT_EQ(MAL_StrToMacAddress(bytes.data(), text), 21u) << text;
  }
}

}  // namespace
}  // namespace test
