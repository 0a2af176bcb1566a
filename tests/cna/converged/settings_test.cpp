/*
 * Checks the library calls that read and change a converged adapter's settings against a simulated
 * management tree. A test edits properties in the tree and then moves the clock on or rediscovers
 * before it reads them back through the library. In the other direction it makes a call and looks
 * at the tree, or at what reached the provider. Functions share ports: kSecondNic and fcoe() both
 * reflect secondPort, so what is done through one can be seen through the other.
 */
#include <hbarm/converged_settings.h>
#include <hbarm/diag_queries.h>
#include <hbarm/port_link.h>
#include <hbarm/vpd.h>
#include <sys/stat.h>

#include <filesystem>

#include "cna/fcoe/port.h"
#include "sim/services/fcoe.h"
#include "support/attribute_lists.h"
#include "support/child_process.h"
#include "support/converged_test.h"

namespace test {
namespace {

using Settings = ConvergedTest;
using Lists = ConvergedTest;

TEST_F(Lists, CarryTheProvidersVersionsLinkStateAndSpeeds) {
  for (const HBA_NAME name : {kNic, kIscsi, fcoe()}) {
    Attributes adapter(LRM_GetHBAAttributes, name);
    ASSERT_EQ(adapter.status, 0u);
    EXPECT_EQ(adapter.text(522), "11.2.1153.23");
    EXPECT_EQ(adapter.text(591), "11.2.1153.25");
    Attributes physical(LRM_GetPortAttributes, name);
    ASSERT_EQ(physical.status, 0u);
    EXPECT_EQ(physical.u32(774), 2u);
    EXPECT_EQ(physical.text(815), "10 Gbit/sec");
    EXPECT_EQ(Attributes(LRM_GetDiscoveryAttributes, name).text(515), "VK27000000");
  }
  EXPECT_EQ(Attributes(LRM_GetPortAttributes, kIscsi).text(856), "10 Gbit/sec");

  // The loop above has already read this function with its link up, so a reading kept from then
  // would fail here. Once three seconds have passed, tag 774 goes from 2 to 6 and "100Mb" is
  // spelled out as "100 Mbit/sec".
  iscsi["Network/NICConfiguration"].set({{"LogicalLinkStatus", "Down"}, {"PortSpeed", "100Mb"}});
  advanceClock(3s);
  Attributes changed(LRM_GetPortAttributes, kIscsi);
  EXPECT_EQ(changed.u32(774), 6u);
  EXPECT_EQ(changed.text(815), "100 Mbit/sec");
}

// The brief state of a function is that of its own link, beside that of the port that it shares with its siblings.
TEST_F(Lists, TheStateOfAFunctionIsItsOwnLinkAndItsPorts) {
  const auto state = [](HBA_NAME name) {
    // LRM_GetPortState takes the size itself where Attributes hands over a pointer to it, so this
    // lambda adapts one to the other.
    const auto get = [](HBA_NAME function, RM_ATTR_LIST* list, uint32_t* size) {
      return LRM_GetPortState(function, list, *size);
    };
    Attributes list(get, name, 64);
    EXPECT_EQ(list.status, 0u);
    EXPECT_THAT(list.tags, ElementsAre(0x306, 0x322));
    // A list with the wrong number of tags yields zeros, so a failed expectation above does not go
    // on to read tags that are not there.
    return list.tags.size() == 2 ? std::pair(list.u32(0x306), list.u32(0x322)) : std::pair(0u, 0u);
  };
  EXPECT_EQ(state(kSecondNic), std::pair(2u, 2u));
  secondPort["PhysicalLinkStatus"].value = "Down";
  secondNic["LogicalLinkStatus"].value = "Down";
  advanceClock(3s);
  // The first value follows the function's own link and drops to 6. The second stays at 2 although
  // PhysicalLinkStatus is down, because one sibling online is enough to keep the port up.
  // Disabling the port below overrides both with 22.
  EXPECT_EQ(state(kSecondNic), std::pair(6u, 2u)) << "its FCoE sibling is online";
  secondPort["PortState"].value = "Disabled";
  advanceClock(3s);
  EXPECT_EQ(state(kSecondNic), std::pair(22u, 22u));
}

TEST_F(Lists, BandwidthLimitsBecomeTexts) {
  const auto speed = [](HBA_NAME name, uint32_t tag) {
    char text[255] = "";
    return CvnCNAGetPortSpeed(name, text, tag, nullptr) == 0 ? std::string(text) : "refused";
  };
  // A limit of 1000 or more is given in Gbit with at most one decimal, and 1250 shows that the
  // rest is not rounded up: it reads 1.2, not 1.3. Zero means no limit, not no bandwidth.
  for (const auto& [limit, text] :
       {std::pair{10000, "10 Gbit/sec"}, {1250, "1.2 Gbit/sec"}, {500, "500 Mbit/sec"}, {0, "No Limit"}}) {
    port(kFcoeBoard).part<sim::FcoeLink>().logicalSpeed = limit;
    EXPECT_EQ(speed(fcoe(), 816), text);
  }
  // A failed query of the driver is not an error to the caller: the status is still 0, or the
  // lambda would return "refused", and the text says that the value is missing.
  driver.fail({.callback = 169});
  EXPECT_EQ(speed(fcoe(), 816), "Not Available");

  // The minimum is a share of the port's speed: 25 percent of 10 Gbit/sec is 2.5. A maximum of 0
  // reads as the full speed here, unlike the FCoE function's "No Limit" above.
  nic.set({{"MinBitsPerSecond", "25"}, {"MaxBitsPerSecond", "0"}});
  rediscover();
  EXPECT_EQ(speed(kNic, 856), "2.5 Gbit/sec");
  EXPECT_EQ(speed(kNic, 816), "10 Gbit/sec");
  EXPECT_EQ(speed(kIscsi, 816), "refused");
}

TEST_F(Lists, VpdAndConfigurationSpaceComeFromTheTree) {
  std::string vpd(1536, '\0');
  uint32_t size = 1536;
  ASSERT_EQ(LRM_GetVPD(kNic, vpd.data(), &size), 0u);
  EXPECT_THAT(vpd, HasSubstr("SN\nVK27000000"));

  sim::Data space(256);
  ASSERT_EQ(CvnCNAReadPCIRegisters(kIscsi, space.data(), 64), 0u);
  EXPECT_EQ(sim::Memory(space).le16(2), 0x712);
  // 320 is more than the 256 bytes of the buffer and 102 is not a multiple of four; both are
  // answered with 4. The FCoE function gets 2 even for a length that fits.
  EXPECT_EQ(CvnCNAReadPCIRegisters(kNic, space.data(), 320), 4u);
  EXPECT_EQ(CvnCNAReadPCIRegisters(kNic, space.data(), 102), 4u);
  EXPECT_EQ(CvnCNAReadPCIRegisters(fcoe(), space.data(), 256), 2u);
}

TEST_F(Settings, TheBeaconLightsOnTheFunctionsPort) {
  RM_BEACON_STATE state = 0;
  ASSERT_EQ(LRM_DiagBeacon(fcoe(), 3), 0u);
  EXPECT_EQ(secondPort["BeaconState"].value, "Enabled");
  ASSERT_EQ(LRM_DiagBeaconState(fcoe(), &state), 0u);
  EXPECT_EQ(state, 3u);
  EXPECT_EQ(CvnCNABeaconing(kNic, 1, &state), 147u);
  EXPECT_EQ(CvnCNABeaconing(kNic, 2, &state), 2u);

  // Forgotten here so that the check for no calls covers just the request on a port whose beacon
  // reads "N/A", which must be refused before the provider is asked.
  provider.forgetCalls();
  cnaPort["BeaconState"].value = "N/A";
  EXPECT_EQ(CvnCNABeaconing(kNic, 1, &state), 251u);
  EXPECT_THAT(provider.calls(), IsEmpty());
}

TEST_F(Settings, ThrottleAndVnTagsAreADravonsAndPhySpeedIsNot) {
  rmvntagconfigInfo config{.version = 1, .file = "/scratch/tags"};
  writeFile(config.file, std::string(120, 'x'));
  uint32_t throttle = 5;
  EXPECT_EQ(CvnCNASetPfcThrottle(fcoe(), throttle), 251u);
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kNic, &config), 251u);
  EXPECT_EQ(LRM_SetPhyPortSpeedSettings(kNic, "1Gb", 4, 0), 4u);
  // The last argument is cut to one byte on its way to the provider: 300 - 256 = 44, which is the
  // "44" expected below.
  EXPECT_EQ(LRM_SetPhyPortSpeedSettings(kNic, "1Gb", 3, 300), 0u);
  EXPECT_THAT(provider.sentTo("SetPortSpeed"), ElementsAre(ElementsAre("1Gb", "Force", "44")));
  EXPECT_EQ(LRM_SetPhyPortSpeedSettings(kNic, "40Gb", 3, 1), 434u);

  becomeDravon();
  EXPECT_EQ(LRM_SetPhyPortSpeedSettings(kNic, "1Gb", 3, 1), 251u);
  // The throttle can also be written as attribute 823, with a four-byte value. It lands as text on
  // the port under the FCoE function and reads back through the same tag.
  ASSERT_EQ(LRM_SetAdapterAttribute(fcoe(), 823, &throttle, 4), 0u);
  EXPECT_EQ(secondPort["TxThrottle"].value, "5");
  EXPECT_EQ(Attributes(LRM_GetPortAttributes, fcoe()).u32(823), 5u);
  ASSERT_EQ(LRM_SetVNTagConfigInfo(kSecondNic, &config), 0u);
  EXPECT_THAT(provider.sentTo("ConfigureProvisionInfo"), ElementsAre(ElementsAre("/scratch/tags")));
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kIscsi, &config), 251u);

  // These sizes sit on the edges of the accepted range. 120 bytes passed above and 119 fail; 16320
  // pass and 16321 fail, so both limits are inclusive.
  for (const auto& [size, status] : {std::pair{119, 428u}, {16320, 0u}, {16321, 428u}}) {
    writeFile(config.file, std::string(size, 'x'));
    EXPECT_EQ(LRM_SetVNTagConfigInfo(kNic, &config), status) << size;
  }
  // Changing one letter makes the path name a file that does not exist. The letter is put back
  // before the pipe is made under the original name.
  config.file[1] = 'X';
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kNic, &config), 200u);
  // A pipe that nobody writes to would hold up an open of it until a writer came.
  config.file[1] = 's';
  ASSERT_TRUE(std::filesystem::remove(config.file));
  ASSERT_EQ(mkfifo(config.file, 0600), 0);
  EXPECT_TRUE(endsInTime([&] { EXPECT_EQ(LRM_SetVNTagConfigInfo(kNic, &config), 200u); }));
  config.version = 2;
  EXPECT_EQ(LRM_SetVNTagConfigInfo(kNic, &config), 4u);
}

TEST_F(Settings, APersonalityIsChosenFromThoseOffered) {
  // A 16-byte header and three entries of 64 bytes. The 0xEE filling shows which bytes the library
  // has written.
  sim::Data record(16 + 3 * 64, 0xEE);
  const sim::Memory info(record);
  const auto read = [&] {
    return LRM_GetAdapterPersonalityInfo(kNic, reinterpret_cast<RM_PersonalityInfo*>(record.data()));
  };
  // Room is stated for two entries while three are offered, so the call answers 7 and leaves the
  // first entry untouched. The later read succeeds without the room being stated again, and finds
  // 3 in this field.
  info.setLe32(0, 2);
  EXPECT_EQ(read(), 7u);
  EXPECT_EQ(info.u8(16), 0xEE);

  // The provider gets the name cut to 19 characters, which with a terminator fill the 20-byte text
  // field of an entry.
  EXPECT_EQ(LRM_ChangeAdapterPersonality(kNic, "A-very-long-personality"), 320u);
  EXPECT_EQ(provider.sentTo("SetPersonality").at(0).at(0), "A-very-long-persona");
  ASSERT_EQ(LRM_ChangeAdapterPersonality(kNic, "FCoE"), 0u);
  ASSERT_EQ(read(), 0u);
  EXPECT_THAT((std::array{info.le32(0), info.le32(4), info.le32(8)}), ElementsAre(3, 1, 2));
  // The third entry starts at 16 + 2 * 64 = 144. Its text takes 20 bytes, so byte 164 must still
  // hold the filling.
  EXPECT_EQ(info.text(144, 20), "FCoE");
  EXPECT_EQ(info.u8(164), 0xEE);
}

TEST_F(Settings, ErasingAsksForARestartExceptOnIscsi) {
  EXPECT_EQ(LRM_EraseAdapterConfig(kNic, 101, 0), 247u);
  EXPECT_EQ(LRM_EraseAdapterConfig(kNic, 102, 0), 247u);
  EXPECT_EQ(LRM_EraseAdapterConfig(kNic, 103, 0), 247u);
  EXPECT_EQ(LRM_EraseAdapterConfig(kIscsi, 103, 0), 0u);
  EXPECT_EQ(LRM_EraseAdapterConfig(fcoe(), 103, 0), 251u);
  EXPECT_THAT(provider.callNames(), ElementsAre("EraseAllConfiguration", "ErasePortAndDiscoveryConfiguration",
                                                "EraseNICConfiguration", "EraseConfiguration"));
  // The iSCSI action is told that its first parameter is not given; the others get it empty.
  for (const char* action : {"EraseAllConfiguration", "ErasePortAndDiscoveryConfiguration", "EraseNICConfiguration"}) {
    EXPECT_THAT(provider.sentTo(action), ElementsAre(IsEmpty())) << action;
  }
  EXPECT_THAT(provider.sentTo("EraseConfiguration"), ElementsAre(ElementsAre("\xFF")));
  refuse("EraseAllConfiguration", 5);
  EXPECT_EQ(LRM_EraseAdapterConfig(kNic, 101, 0), 114u);
}

TEST_F(Settings, TheEventLogReadsEmptyAndIsClearedOnTheController) {
  // No entry is read from the controller, so even a log without room holds them all.
  for (const uint32_t room : {4, 0}) {
    _RM_CNA_EVENT_LOG log{.count = room};
    EXPECT_EQ(LRM_CNA_GetEventLog(kNic, &log), 0u) << room;
    EXPECT_EQ(log.count, 0u);
  }
  _RM_CNA_EVENT_LOG log{};
  EXPECT_EQ(LRM_CNA_GetEventLog(kNoSuchPort, &log), 2u);
  EXPECT_EQ(LRM_CNA_ClearEventLog(kIscsi), 0u);
  EXPECT_THAT(controller["EventLog"].numbersOf("EventLogEntry"), IsEmpty());
}

TEST_F(Settings, APortIsDisabledUnlessOneOfItsFunctionsMayBoot) {
  uint8_t outcome = 0;
  EXPECT_EQ(LRM_SetPortEnabled(kNic, 0, &outcome), 2u) << "an iSCSI function cannot be asked";
  // The request goes through the FCoE function, yet its sibling's boot setting blocks it with 221:
  // the whole port would go down, so its other functions count too.
  secondNic["NetworkBootConfiguration/NetworkBootState"].value = "Enabled";
  rediscover();
  EXPECT_EQ(LRM_SetPortEnabled(fcoe(), 0, &outcome), 221u);
  secondNic["NetworkBootConfiguration/NetworkBootState"].value = "Disabled";
  rediscover();
  ASSERT_EQ(LRM_SetPortEnabled(fcoe(), 0, &outcome), 0u);

  // Starts at neither 0 nor 1, so the zero expected below must have been written by the call.
  uint8_t enabled = 9;
  ASSERT_EQ(hbarm::CVN_CNA_GetPortEnabled(kSecondNic, &enabled), 0u);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(Attributes(LRM_GetPortAttributes, kSecondNic).u32(802), 22u);
  ASSERT_EQ(LRM_SetPortEnabled(kSecondNic, 1, &outcome), 0u);
  ASSERT_EQ(hbarm::CVN_CNA_GetPortEnabled(kSecondNic, &enabled), 0u);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(hbarm::CVN_CNA_SetPortEnabled(wwpn(kBrevik), 1), 251u);
}

TEST_F(Lists, ADravonsFruListComesFromThePropertyTree) {
  sim::Data eeprom(1200);
  // The two halves of six characters are stored in swapped order, and the list must show them as
  // "FIRST-second". The octal \14 in the expected text is the length byte, 12.
  sim::Memory(eeprom).setText(84, 12, "secondFIRST-");
  zari::setPieces(controller["FRUVPD"], "FRUVPDData", 11, eeprom);
  becomeDravon();

  sim::Data list(1536);
  uint32_t size = list.size();
  ASSERT_EQ(LRM_GetVPDV2(kSecondNic, 1, list.data(), &size), 0u);
  EXPECT_EQ(size, 256u);
  EXPECT_EQ(sim::Memory(list).text(131, 15), "SN\14FIRST-second");
}

}  // namespace
}  // namespace test
