/*
 * Checks how a tree of controllers, functions and ports becomes a set of numbered boards, and what
 * the library then answers about them by name, board number and tag. A manager enumerates the tree
 * and holds on to what it found, so a test that changes the structure has to rediscover, or
 * restart or clear the manager, before the change shows. Values of functions and adapters are
 * cached as well and are brought up to date by CvnRefreshCNAAttrs, once they are old enough or a
 * request asks for it. Two helpers fold status and value into one result, so that the tests can
 * compare whole tables.
 */
#include <hbarm/converged_settings.h>
#include <hbarm/dcb.h>
#include <hbarm/local_ports.h>

#include "cna/model/port.h"
#include "runtime/registry/port_queries.h"
#include "support/converged_test.h"

namespace test {
namespace {

class Model : public ConvergedTest {
 protected:
  // Folds each failure into 0xFFFFFFFF; a test that cares about the status has to call
  // CvnGetCNABoardNum itself.
  static uint32_t boardOf(HBA_NAME name) {
    uint32_t board = 0;
    return CvnGetCNABoardNum(name, &board) == 0 ? board : 0xFFFFFFFF;
  }

  static std::string text(HBA_NAME name, uint32_t tag) {
    // One byte longer than the size passed on and zero behind the word, so a text that fills all
    // 256 bytes still ends. "untouched" as a result means that the call succeeded without writing.
    char buffer[257] = "untouched";
    const RM_STATUS status = CvnGetCNAAttrString(name, tag, reinterpret_cast<uint8_t*>(buffer), 256);
    return status == 0 ? buffer : "status " + std::to_string(status);
  }
};

TEST_F(Model, LogicalHbasThenNicsAreNumberedFrom256AndFcoeKeepsItsBoard) {
  iscsi.addInstance("LogicalHBA");
  secondNic["MACAddress"].value = "02-00-00-00-00-99";
  rediscover();
  const HBA_NAME secondLogical = sim::toSnia(0x02564BC000020100);
  // Two logical HBAs take 256 and 257, which moves the first NIC to 258; with one it would be 257,
  // and with none 256. The FCoE function stays outside this count.
  const std::pair<HBA_NAME, uint32_t> boards[] = {
      {kIscsi, 256}, {secondLogical, 257}, {kNic, 258}, {kSecondNic, 259}, {fcoe(), kFcoeBoard}};
  for (const auto& [name, board] : boards) {
    EXPECT_EQ(boardOf(name), board);
    HBA_NAME found{};
    EXPECT_EQ(CvnGetCNAHbaName(board, &found), 0u);
    EXPECT_EQ(found, name);
  }
  // The address given to the second NIC above, as a name: it leads to the same board 259 as
  // kSecondNic does.
  const HBA_NAME currentMac = sim::toSnia(0x0200000000990000);
  EXPECT_EQ(boardOf(currentMac), 259u);
  EXPECT_EQ(feature(currentMac, 402), 1u);
  EXPECT_EQ(boardOf(wwpn(6)), 0xFFFFFFFFu) << "no port of the controller names this function";
  EXPECT_TRUE(hbarm::CvnIsFCoEMapped(kFcoeBoard));
  EXPECT_FALSE(hbarm::CvnIsFCoEMapped(6));

  ASSERT_EQ(CvnInitCNAMgmt(1), 0u);
  EXPECT_EQ(boardOf(fcoe()), kFcoeBoard) << "a new manager claims the function again";

  std::array<HBA_NAME, 2> names{};
  uint32_t count = 1;
  // Room for one name is too little. The call gives 7 and raises the count, which is why the same
  // variable makes the second call succeed.
  EXPECT_EQ(CvnCNAGetFunctionsOnPort(fcoe(), names.data(), &count), 7u);
  ASSERT_EQ(CvnCNAGetFunctionsOnPort(fcoe(), names.data(), &count), 0u);
  EXPECT_THAT(names, ElementsAre(kSecondNic, fcoe()));
}

TEST_F(Model, AClearedManagerIsGoneAndTheNextOneEnumeratesAgain) {
  const HBA_NAME secondLogical = sim::toSnia(0x02564BC000020100);
  iscsi.addInstance("LogicalHBA");
  EXPECT_EQ(boardOf(secondLogical), 0xFFFFFFFFu) << "the manager still holds the adapters as they were";
  // Argument 0 creates a manager where there is none and leaves an existing one as it is; the
  // restart in the next test passes 1.
  EXPECT_EQ(CvnInitCNAMgmt(0), 0u);
  EXPECT_EQ(boardOf(secondLogical), 0xFFFFFFFFu) << "an existing manager is kept";

  // After this, queries give 2 until a new manager is made, and that one sees the added logical
  // HBA.
  EXPECT_EQ(CvnClearCNAMgmt(), 0u);
  uint32_t board = 0;
  EXPECT_EQ(CvnGetCNABoardNum(kIscsi, &board), 2u) << "no manager";
  EXPECT_EQ(CvnInitCNAMgmt(0), 0u);
  EXPECT_EQ(boardOf(kIscsi), 256u);
  EXPECT_EQ(boardOf(secondLogical), 257u);
}

TEST_F(Model, ARestartedManagerEnumeratesAgainAndClaimsTheFcoeFunction) {
  const HBA_NAME secondLogical = sim::toSnia(0x02564BC000020100);
  iscsi.addInstance("LogicalHBA");
  // Restarts the manager in one step, with no clearing before it. The new logical HBA gets 257 and
  // pushes the first NIC to 258.
  ASSERT_EQ(CvnInitCNAMgmt(1), 0u);
  EXPECT_EQ(boardOf(kIscsi), 256u);
  EXPECT_EQ(boardOf(secondLogical), 257u);
  EXPECT_EQ(boardOf(kNic), 258u);
  EXPECT_EQ(boardOf(fcoe()), kFcoeBoard);
  EXPECT_TRUE(hbarm::CvnIsFCoEMapped(kFcoeBoard));
}

TEST_F(Model, TagsLeadToTheNodesOfTheTree) {
  const uint32_t secondLogical = iscsi.addInstance("LogicalHBA").tag;
  rediscover();
  uint32_t adapter = 0, function = 0, logical = 0, index = 1;
  // The index works as a cursor: 1 selects the second logical HBA and comes back as 2, and with 2
  // there is none left, so the next call gives 6.
  ASSERT_EQ(CvnGetCNATags(kIscsi, &adapter, &function, &logical, &index), 0u);
  EXPECT_EQ(std::tuple(adapter, function, logical, index), std::tuple(controller.tag, iscsi.tag, secondLogical, 2u));
  EXPECT_EQ(CvnGetCNATags(kIscsi, &adapter, &function, &logical, &index), 6u);
  // Reset, so that the tag checked below cannot be left over from the first call. A logical HBA's
  // own name finds it without an index.
  logical = 0;
  ASSERT_EQ(CvnGetCNATags(sim::toSnia(0x02564BC000020100), &adapter, &function, &logical, nullptr), 0u);
  EXPECT_EQ(logical, secondLogical);
  ASSERT_EQ(CvnGetCNATags(kSecondNic, &adapter, &function, nullptr, nullptr), 0u);
  EXPECT_EQ(function, secondNic.tag);
  // The FCoE function has no tags to give by name, but its board number does lead to the physical
  // port below.
  EXPECT_EQ(CvnGetCNATags(fcoe(), &adapter, &function, &logical, &index), 2u);

  uint32_t physical = 0;
  ASSERT_EQ(CvnGetCNAPortDiscoConfigTagsByBoardNum(kFcoeBoard, &adapter, &physical), 0u);
  EXPECT_EQ(physical, secondPort.tag);
  // No port has the number 5, so after the new enumeration the function belongs to none and both
  // queries about its port fail.
  secondNic["PortNumber"].value = "5";
  rediscover();
  EXPECT_EQ(CvnGetCNAPortDiscoConfigTags(kSecondNic, &adapter, &physical), 2u);
  EXPECT_EQ(text(kSecondNic, 514), "status 1");
}

TEST_F(Model, ANullControllerOrFunctionTagGivesOneAndWritesNothing) {
  // One variable stands in for the tag outputs that are not null, so a single check at the end
  // shows whether one was written before the null was noticed.
  uint32_t tag = 7, index = 0;
  EXPECT_EQ(CvnGetCNATags(kNic, nullptr, &tag, &tag, &index), 1u);
  EXPECT_EQ(CvnGetCNATags(kIscsi, &tag, nullptr, &tag, &index), 1u);
  EXPECT_EQ(CVN_CNA_GetTags(kNic, &tag, nullptr, nullptr, nullptr), 1u);
  EXPECT_EQ(tag, 7u);
}

TEST_F(Model, TheBoardLogShowsAdapterFunctionsAndRegistries) {
  // Two of the expected numbers can be worked out: 0x100 is board 256, and 3226162690 is
  // 0xC04B5602, the bytes 02 56 4b c0 of the address beside it read as a little-endian integer.
  const std::string log = boardLog();
  for (const char* line : {
           "CNA port count (iSCSI+NIC)   : 3\nFCoE port count              : 1\n",
           "[InitFCoEMgmt] ZARI FCoEWWPN == HbaPort DefaultWWPN\n",
           "SerialNumber    : VK27000000\nBaseMACAddr     : 02564bc00000\n",
           "Port type: iSCSI \n\n",
           "    Virtual Board #: 0x100\n    HBA Name(Log)  : 02:56:4b:c0:00:02:00:00\n",
           "  Device ID      : 0x710\n",
           "  Bus            : 64 ,Device: 0 ,Function: 2\n",
           "  (Cvn) Board #  : 4294967295\n",
           "Physical Port: 1\n   NIC count: 1\n",
           "first:258 .second: 02:56:4b:c0:00:01:00:00\n",
           "first:3226162690 .second: 02-56-4b-c0-00-00\n",
       }) {
    EXPECT_THAT(log, HasSubstr(line));
  }
}

TEST_F(Model, AFailedEnumerationIsLoggedAndLeavesOnlyThatKindOut) {
  // The provider's code 1 turns up in the log as the library's 114. With no iSCSI function left,
  // numbering starts at the first NIC.
  refuse("iSCSIPhysicalHBA", 1, zari::Operation::List);
  rediscover();
  EXPECT_EQ(boardOf(kIscsi), 0xFFFFFFFFu);
  EXPECT_EQ(boardOf(kNic), 256u);
  EXPECT_THAT(boardLog(), HasSubstr("(MAL_GID_iSCSIPhysicalHBA)failed. Error= 114\n .MelvoTag= "));
}

TEST_F(Model, ControllersOfOneSerialNumberFormABoardAndOneWithoutIsNamedAfterItsMac) {
  zari::Node& twin = zari::addController(provider.root);
  twin["SerialNumber"].value = "VK27000000";
  for (const char* physical : {"PortDiscoveryAndConfiguration0", "PortDiscoveryAndConfiguration1"}) {
    // "PortDiscoveryAndConfiguration" has 29 letters, so index 29 is the digit that follows: port
    // 0 is named "0" and port 1 "-1".
    twin[physical]["PortName"].value = physical[29] == '0' ? "0" : "-1";
  }
  zari::Node& nameless = zari::addController(provider.root);
  nameless["SerialNumber"].value = "n/a";
  // The OEM serial numbers are made unusable too; otherwise one of them could stand in before the
  // MAC address does.
  nameless["OEM"].set({{"OEMSerialNumber", "N/A"}, {"VorkadSerialNumber", ""}});
  rediscover();

  const HBA_NAME twinNic = sim::toSnia(0x02564BC200000000);
  const HBA_NAME namelessNic = sim::toSnia(0x02564BC300000000);
  EXPECT_EQ(hbarm::CvnGetAsicNumber(twinNic), 1u) << "its function 0 is on the port with the lower name";
  EXPECT_EQ(hbarm::CvnGetAsicNumber(kNic), 2u);
  EXPECT_EQ(text(kNic, 586), "12");
  // The twin's two port names run together, the lower one first: "-1" and "0".
  EXPECT_EQ(text(twinNic, 586), "-10");
  // The MAC address 02-56-4B-C3-00-00 as one hexadecimal number, which drops the leading zero.
  EXPECT_EQ(text(namelessNic, 515), "TSN-2564BC30000");
  EXPECT_EQ(text(namelessNic, 586), "status 251");
}

TEST_F(Model, TheVpdAndTheGenerationMakeUpForWhatTheControllerLacks) {
  secondPort["FCoEWWPN"].value = "";
  // Both "n/a" and "0" count as no value, so model and serial number are taken from the VPD, and
  // the log records the replaced model.
  controller.set({{"ModelNumber", "n/a"}, {"SerialNumber", "0"}});
  rediscover();
  EXPECT_EQ(text(kNic, 516), "VKC1102");
  EXPECT_EQ(text(kNic, 515), "VK27000000");
  EXPECT_THAT(boardLog(), HasSubstr("[InitiSCSIMgmt]Replace current model: n/a\n"
                                    "               with VPD model:        VKC1102\n"));
  // The VPD has to go from both functions before the last substitutes show: the generation's name
  // as the model and a made-up looking serial number.
  iscsi.remove("VPD");
  nic.remove("VPD");
  controller["SerialNumber"].value = "N/A";
  rediscover();
  EXPECT_EQ(text(kNic, 516), "Quessa");
  EXPECT_EQ(text(kNic, 515), "OEM-44000");
}

TEST_F(Model, TextsGoByTagAndKind) {
  const std::string model = port(kFcoeBoard).adapter.name;
  // "untouched" marks a tag that is accepted for this kind without anything being written; "status
  // 1" marks one that is refused.
  const std::tuple<uint32_t, std::string, std::string, std::string> rows[] = {
      // tag, NIC, iSCSI, FCoE
      {516, model, model, model},
      {520, "E3 A8", "E3 Aa", ""},
      {528, "11.2.1153.23", "11.2.1153.23", "11.2.1153.23"},
      {581, "11.2.20.4", "11.2.20.4", "11.2.20.4"},
      {525, "tmnet", "tmiscsi", "untouched"},
      {568, "Ethernet", "untouched", "untouched"},
      {592, "PXE/iBFT", "untouched", "untouched"},
      {808, "", "untouched", "untouched"},
      {817, "02-56-4b-c0-00-00", "02-56-4b-c0-00-02", "untouched"},
      {821, "250 Mbit/sec", "250 Mbit/sec", "N/A"},
      {822, "1.00 Gbit/sec", "1.00 Gbit/sec", "N/A"},
      {842, "Not Available", "Not Available", "Not Available"},
      {847, "10Gb/1Gb", "10Gb/1Gb", "10Gb/1Gb"},
      {519, "status 1", "status 1", "status 1"},
  };
  for (const auto& [tag, ofNic, ofIscsi, ofFcoe] : rows) {
    EXPECT_EQ(text(kNic, tag), ofNic) << tag;
    EXPECT_EQ(text(kIscsi, tag), ofIscsi) << tag;
    // The FCoE text for tag 520 is not compared, so the empty cell in its row is no expectation.
    if (tag != 520) {
      EXPECT_EQ(text(fcoe(), tag), ofFcoe) << tag;
    }
  }

  sim::Data buffer(300, '#');
  // A size of 300 is refused, while text() gets its answers with 256.
  EXPECT_EQ(CvnGetCNAAttrString(kNic, 514, buffer.data(), 300), 1u);
  EXPECT_EQ(CvnGetCNAAttrString(kNic, 514, buffer.data(), 4), 0u);
  // Four bytes of room get four characters and no terminator: the fifth is still the filling.
  EXPECT_EQ(sim::Memory(buffer).text(0, 5), "Vork#");
  EXPECT_EQ(CvnGetCNAAttrString(fcoe(), 531, buffer.data(), 8), 0u);
  // The shift drops the top two bytes of the port name and puts two zero ones at the end, the same
  // layout in which MAC addresses serve as names here.
  EXPECT_EQ(sim::Memory(buffer).wwn(0), port(kFcoeBoard).wwpn << 16);
}

TEST_F(Model, NumbersGoByTagAndKind) {
  // Values are widened to 64 bits, so that a negated status can stand in the same column as any
  // 32-bit value, 0xFFFFFFFF included. 0xEE is preloaded and shows a call that succeeds without
  // writing.
  constexpr int64_t kUntouched = 0xEE, kUnread = 0xFFFFFFFF;
  const auto number = [](HBA_NAME name, uint32_t tag) {
    uint32_t value = kUntouched;
    const RM_STATUS status = CvnGetCNAAttrInt32(name, tag, &value);
    return status == 0 ? int64_t{value} : -int64_t{status};
  };
  const std::array<int64_t, 4> rows[] = {
      // tag, NIC, iSCSI, FCoE; a status is negative
      {524, 2, 1, kUntouched},
      {526, 0x710, 0x712, kUntouched},
      {532, 0, kUntouched, kUntouched},
      {551, 0x696E2F, 0x696E2F, 0x696E2F},
      {556, 3, 1, 2},
      {559, 1, 1, 2},
      {562, 3, 3, 3},
      {584, -251, -251, -251},
      {595, 0, 0, 1},
      {778, 4, 128, -1},
      {785, -1, 20, -1},
      {825, 0, 0, 0},
      {841, kUnread, kUnread, kUnread},
      {832, -1, -1, -1},
      {851, 3, 3, 3},
      {852, 4, 4, 4},
      {853, 0, -2, -2},
      {865, 0, kUntouched, kUntouched},
      {1064, kUnread, kUnread, kUnread},
  };
  for (const auto& [tag, ofNic, ofIscsi, ofFcoe] : rows) {
    EXPECT_THAT((std::array{number(kNic, tag), number(kIscsi, tag), number(fcoe(), tag)}),
                ElementsAre(ofNic, ofIscsi, ofFcoe))
        << tag;
  }
  uint64_t wide = 0;
  EXPECT_EQ(CvnGetCNAAttrInt64(kNic, 1063, &wide), 0u);
  EXPECT_EQ(wide, ~uint64_t{0});
  // The 64-bit call refuses the tag that the 32-bit one has just answered, so the two do not share
  // their tags.
  EXPECT_EQ(CvnGetCNAAttrInt64(kNic, 1064, &wide), 1u);

  secondPort["PhysicalLinkStatus"].value = "Down";
  secondNic["LogicalLinkStatus"].value = "Down";
  // The changed link states are seen through this refresh; the tree alone does not alter what the
  // queries answer.
  ASSERT_EQ(CvnRefreshCNAAttrs(kSecondNic, 8), 0u);
  EXPECT_EQ(number(kSecondNic, 774), 6);
  EXPECT_EQ(number(kSecondNic, 802), 2) << "its FCoE sibling is online";
  // This one shows at once, without a refresh in between, and takes away what kept 802 at 2.
  port(kFcoeBoard).cablePlugged = false;
  EXPECT_EQ(number(kSecondNic, 802), 6);
  secondPort["PortState"].value = "Disabled";
  ASSERT_EQ(CvnRefreshCNAAttrs(kSecondNic, 8), 0u);
  EXPECT_EQ(number(kSecondNic, 774), 22);

  // The tag that gave a packed word before is not available for this generation.
  becomeDravon();
  EXPECT_EQ(number(kNic, 551), -251);
}

TEST_F(Model, ABrevikFunctionNamesItsHardwareRevisionByItsOwnTable) {
  becomeFamilyOf(0xE220);
  const std::pair<uint8_t, const char*> rows[] = {
      {0x00, "A0"}, {0x10, "B0"}, {0x30, "P3"}, {0x31, "0x31"}, {0x05, "0x5"}};
  for (const auto& [revision, expected] : rows) {
    // Offset 8 of the PCI configuration space holds the revision ID. A value that the table lacks
    // is shown in hexadecimal without padding, so 0x05 becomes "0x5".
    nic["PCI"].bytes[8] = revision;
    rediscover();
    EXPECT_EQ(text(kNic, 520), expected) << int{revision};
  }
}

TEST_F(Model, AnAdapterOfNicsAloneGetsDefaultThresholdsLowerForABrevik) {
  // Reads one packed word: from the high end a byte each for warning, critical and current
  // temperature.
  const auto temperature = [] {
    uint32_t word = 0;
    EXPECT_EQ(CvnGetCNAAttrInt32(kNic, 551, &word), 0u);
    return word;
  };
  // An iSCSI function is found first, and gives its own defaults.
  refuse("iSCSIPhysicalHBA", 1, zari::Operation::List);
  rediscover();
  EXPECT_EQ(temperature(), 0x696E2Fu) << "warning 105, critical 110, 47 degrees";
  secondPort["FCoEWWPN"].value = "";  // its generation would hide the Brevik's
  becomeFamilyOf(0xE220);
  // 0x64 puts the warning at 100 instead of 105, while critical (0x6E, 110) and the reading (0x2F,
  // 47) stay the same.
  EXPECT_EQ(temperature(), 0x646E2Fu);
  controller["MelvantOnDieTemperature"].value = "0";
  rediscover();
  EXPECT_EQ(temperature(), 0u) << "no reading, no thresholds";
}

TEST_F(Model, AFunctionIsReadAgainAfterThreeSecondsOrOnRequestButItsAdapterOnlyByTime) {
  // Gives function and adapter the same starting time, from which the seconds below are counted.
  ASSERT_EQ(CvnRefreshCNAAttrs(kIscsi, 10), 0u);
  iscsi["Driver/DriverVersion"].value = "2";
  controller["BIOSVersion"].value = "2";
  // Joins the function's driver version and its adapter's BIOS version, so that one text tells
  // which of the two was read again.
  const auto refreshed = [] {
    EXPECT_EQ(CvnRefreshCNAAttrs(kIscsi, 10), 0u);
    return text(kIscsi, 533) + " " + text(kIscsi, 534);
  };
  advanceClock(2s);
  EXPECT_EQ(refreshed(), "11.2.1149.0 11.2.1100.0");
  // Asking for feature 380 is the request: the next refresh reads the function despite its age of
  // two seconds, but leaves the adapter alone.
  EXPECT_EQ(feature(kIscsi, 380), 0u);
  EXPECT_EQ(refreshed(), "2 11.2.1100.0");

  iscsi["Driver/DriverVersion"].value = "3";
  EXPECT_EQ(refreshed(), "2 11.2.1100.0") << "the request served once";
  // The function was last read three seconds ago and the adapter five, so both are due.
  advanceClock(3s);
  EXPECT_EQ(refreshed(), "3 2");

  controller["ControllerStatus"].value = "Dead";
  advanceClock(3s);
  // A dead controller makes the refresh fail with either argument, and the values read last remain
  // available.
  EXPECT_EQ(CvnRefreshCNAAttrs(kIscsi, 1), 1u);
  EXPECT_EQ(CvnRefreshCNAAttrs(kIscsi, 4), 1u);
  EXPECT_EQ(text(kIscsi, 534), "2");
}

TEST_F(Model, ReadingsAgeByTheTimeThatPassesWhateverTheClockIsSetTo) {
  ASSERT_EQ(CvnRefreshCNAAttrs(kIscsi, 10), 0u);
  const auto refreshed = [] {
    EXPECT_EQ(CvnRefreshCNAAttrs(kIscsi, 10), 0u);
    return text(kIscsi, 533) + " " + text(kIscsi, 534);
  };
  std::string before = "11.2.1149.0 11.2.1100.0";
  // The wall clock is set back an hour, then forward, and neither step may count. After 2999 ms
  // the old values still hold; one more millisecond makes three seconds.
  for (const auto& [step, version] : {std::pair{-1h, "2"}, std::pair{1h, "3"}}) {
    SCOPED_TRACE(step.count());
    iscsi["Driver/DriverVersion"].value = version;
    controller["BIOSVersion"].value = version;
    stepWallClock(step);
    advanceClock(2999ms);
    EXPECT_EQ(refreshed(), before);
    advanceClock(1ms);
    // What this round read is what the next must still see just before its time. The inner
    // parentheses make a std::string first, as version is a plain pointer.
    before = version + (" " + std::string(version));
    EXPECT_EQ(refreshed(), before);
  }
}

TEST_F(Model, FeaturesFollowKindGenerationAndTree) {
  // Keeps the tags whose answer is exactly 1, so a 2, as tag 408 gives, does not count as granted.
  const auto granted = [](HBA_NAME name, std::initializer_list<uint32_t> tags) {
    std::vector<uint32_t> yes;
    std::copy_if(tags.begin(), tags.end(), back_inserter(yes), [&](uint32_t tag) { return feature(name, tag) == 1; });
    return yes;
  };
  const auto kinds = {1u, 26u, 31u, 401u, 402u, 403u, 412u, 413u, 434u};
  EXPECT_THAT(granted(kNic, kinds), ElementsAre(31, 402, 413));
  EXPECT_THAT(granted(kIscsi, kinds), ElementsAre(31, 401, 413));
  EXPECT_THAT(granted(fcoe(), kinds), ElementsAre(1, 26, 403, 412));
  EXPECT_EQ(feature(kNic, 408), 2u);

  const auto abilities = {16u,  27u,  28u,  425u, 426u, 431u, 432u, 434u, 435u,
                          436u, 440u, 441u, 443u, 445u, 446u, 447u, 448u, 449u};
  EXPECT_THAT(granted(kNic, abilities), ElementsAre(16, 27, 28, 425, 431, 435, 440, 441, 443, 445, 447));
  becomeDravon();
  // Compared with the list before, a Dravon loses 28, 425, 431, 435 and 443 and gains nothing.
  EXPECT_THAT(granted(kNic, abilities), ElementsAre(16, 27, 440, 441, 445, 447));

  cnaPort.set({{"InterfaceType", "BASET_1000_TYPE"}, {"ANSpeedsSupported", "1Gb"}, {"ForceSpeedsSupported", "100Mb"}});
  secondNic["SRIOVState"].value = "Enabled";
  controller["ChannelManagement"].set({{"CurrentManagementType", "UMC"}, {"SupportedMCTypes", "uMc,oemvp"}});
  controller["ProfileManagement/ConfiguredProfile/Port1/Function0/AvailableProtocols"].value = "NIC,None";
  controller["Diagnostics/IsLoopbackSupported"].value = "No";
  becomeVellor();
  // Tree edits and generation both changed since the first list, so a difference can come from
  // either. Gone are 16, 27, 425, 440 and 447; new are 426, 432, 434, 436, 446, 448 and 449.
  EXPECT_THAT(granted(kNic, abilities), ElementsAre(28, 426, 431, 432, 434, 435, 436, 441, 443, 445, 446, 448, 449));
}

TEST(AutoNegotiatedSpeeds, ComeFastestFirst) {
  const std::string list = "1gb,10gb,25gb";
  // A row holds count, unit and expected speeds. The count limits how many entries are read from
  // the front, so 2 stops before 25gb; the unit matches in either case, and one that does not
  // occur yields nothing.
  for (const auto& [count, unit, expected] :
       {std::tuple{3, "GB", std::vector<uint32_t>{25, 10, 1}}, {2, "gb", {10, 1}}, {3, "mb", {}}}) {
    std::vector<uint32_t> speeds;
    hbarm::CnaPort::ANspeedVals(count, unit, &list, &speeds);
    EXPECT_EQ(speeds, expected);
  }
}

TEST_F(Model, AFailedPortEnumerationLeavesTheFunctionsWithoutAPort) {
  refuse("PortDiscoveryAndConfiguration", 114, zari::Operation::List);
  rediscover();
  // The functions are still numbered as usual; what they lack is a port.
  EXPECT_EQ(boardOf(kNic), 257u);
  uint32_t adapterTag = 7;
  uint32_t portTag = 7;
  EXPECT_EQ(CvnGetCNAPortDiscoConfigTags(kNic, &adapterTag, &portTag), 2u);
  // The failed call must leave the caller's 7 in place.
  EXPECT_EQ(portTag, 7u);
  std::array<HBA_NAME, 4> names{};
  uint32_t count = 4;
  EXPECT_EQ(CvnCNAGetFunctionsOnPort(kNic, names.data(), &count), 1u);
}

}  // namespace
}  // namespace test
