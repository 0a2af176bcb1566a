/*
 * Checks reading vital product data from flash and from the EEPROM, and converting a raw image
 * into a list of entries. read() hands a buffer of chosen size to the library, and walk() steps
 * through the result with the library's own iterator. Images are stored through the simulator, so
 * one image can be tried on several adapter models. Kind 0 asks for the keyword list and kind 1
 * for the EEPROM fields.
 */
#include "api/vpd.h"

#include <numeric>

#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/flash/vpd.h"
#include "sim/firmware/identity.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using Entries = sim::VpdKeywords;
using namespace std::string_literals;

// The identifier string has no keyword of its own, so its entry shows the PCI tag byte 0x82 twice.
const std::string kIdentifier = "\x82\x82";

Entries walk(const sim::Data& list) {
  Entries entries;
  char keyword[4];
  char value[256];
  const auto* entry = reinterpret_cast<const RM_VPD_ENTRY*>(list.data());
  // Each call takes the previous entry and returns the next, or null at the end. A value gets 256
  // bytes including its terminator, so longer text arrives as 255 characters.
  while ((entry = RM_GetNextVpdEntry(entry, keyword, sizeof keyword, value, sizeof value)) != nullptr) {
    entries.emplace_back(keyword, value);
  }
  return entries;
}

class Vpd : public LibraryTest {
 protected:
  RM_STATUS read(uint32_t board, uint32_t room = 1536, uint32_t kind = 0) {
    list.assign(room, 0xEE);
    size = room;
    return LRM_GetVPDV2(wwpn(board), kind, list.data(), &size);
  }

  sim::Data list;
  uint32_t size = 0;
};

TEST_F(Vpd, EverySourceGivesTheSameKeywords) {
  // The suffix on the last value keeps its embedded zero byte in the image. Reading must stop
  // there and give "cut".
  const sim::Data image = sim::vpdImage("An adapter", {{"PN", "P-1"}, {"V1", ""}, {"V2", "cut\0here"s}});
  for (const auto& model : {sim::ulmar(), sim::brevikG6(), sim::fennix(), sim::brevikFcoe()}) {
    SCOPED_TRACE(model.name);
    sim::storeVpd(restartWith(model), image);
    ASSERT_EQ(read(0), 0u);
    EXPECT_EQ(size, image.size());
    EXPECT_EQ(walk(list), (Entries{{kIdentifier, "An adapter"}, {"PN", "P-1"}, {"V1", ""}, {"V2", "cut"}}));
  }

  // An image whose words are stored in reverse byte order must still give the identifier and all
  // three keywords.
  sim::storeVpd(restartWith(sim::ulmar()), sim::withWordsReversed(image));
  size = 1536;
  ASSERT_EQ(LRM_GetVPD(wwpn(0), list.data(), &size), 0u);
  EXPECT_THAT(walk(list), SizeIs(4));
}

TEST_F(Vpd, FailuresPassThrough) {
  EXPECT_EQ(read(kBrevik, 40), 7u);
  // A refusal for lack of room leaves the caller's size as it was.
  EXPECT_EQ(size, 40u);
  EXPECT_EQ(LRM_GetVPD(kNoSuchPort, list.data(), &size), 190u);

  port(kUlmar).adapter.part<sim::Sensor>().overheated = true;
  EXPECT_EQ(read(kUlmar), 231u);
  port(kFennix).part<sim::Regions>().write(14, {1, 2, 3, 4});
  EXPECT_EQ(read(kFennix), 250u);
  port(kBrevik).part<sim::FlashObjects>()["/vpd/fc_pf.vpd"].resize(140);
  EXPECT_EQ(read(kBrevik), 7u);

  restartWith(sim::dravonFcoe());
  EXPECT_EQ(read(0), 251u);
}

TEST_F(Vpd, AMelvantFunctionIsAskedThreeTimes) {
  sim::Port& function = restartWith(sim::dravonFcoe());
  list.resize(size = 1536);
  // Discards pauses recorded during the restart, so that the check below sees just the two waits
  // between the three attempts.
  takePauses();
  driver.fail({.callback = 167, .times = 2});
  ASSERT_EQ(hbarm::GetVPD(wwpn(0), list.data(), &size), 0u);
  EXPECT_THAT(walk(list), Contains(Entries::value_type("SN", function.adapter.serialNumber)));
  EXPECT_THAT(takePauses(), ElementsAre(200ms, 200ms));

  driver.fail({.callback = 167, .times = 3});
  EXPECT_EQ(hbarm::GetVPD(wwpn(0), list.data(), &size), 1u);
}

TEST_F(Vpd, AWritableFieldBecomesTextThatMayOutgrowTheImage) {
  // The writable section after tag 0x91 is 13 bytes long: 7 for RW, 4 for YA and 2 for the end.
  // RW's bytes become hexadecimal text with a space after each, so 4 bytes take 12 characters, and
  // YA no longer appears in the list.
  sim::Data image{0x82, 1, 0, 'X', 0x91, 13, 0, 'R', 'W', 4, 0x00, 0x01, 0xAB, 0xFF, 'Y', 'A', 1, 7, 0x78, 0};
  sim::storeVpd(port(kBrevik), image);
  ASSERT_EQ(read(kBrevik, 20), 0u);
  EXPECT_EQ(walk(list), (Entries{{kIdentifier, "X"}, {"RW", "00 01 ab ff "}}));

  // Byte 9 is the length of RW, which now runs from byte 10 to the end of the 100-byte image. Its
  // text would take 270 characters and is cut to 255; with room for 100 bytes the entry is left
  // out and the identifier remains.
  image[9] = 90;
  image.resize(100);
  sim::storeVpd(port(kBrevik), image);
  ASSERT_EQ(read(kBrevik), 0u);
  EXPECT_THAT(walk(list).at(1).second, SizeIs(255));
  ASSERT_EQ(read(kBrevik, 100), 0u);
  EXPECT_THAT(walk(list), SizeIs(1));
}

TEST(VpdConversion, ATruncatedImageGivesTheWholeEntriesBeforeTheCut) {
  const sim::Data image = sim::vpdImage(std::string(300, 'i'), {{"PN", "P-1"}, {"SN", "S-22"}});
  for (uint32_t length = 1; length <= image.size(); ++length) {
    sim::Data cut(image.begin(), image.begin() + length);  // Exactly so long, for the address sanitizer.
    ASSERT_EQ(CRM_ConvertVPD(cut.data(), length), 0u);
    // The identifier ends at 3 + 300 = 303. The next section's header takes 3 bytes and PN 6,
    // which gives 312; SN takes 7 more, which gives 319. An entry counts once its last byte is
    // present.
    ASSERT_THAT(walk(cut), SizeIs((length >= 303) + (length >= 312) + (length >= 319))) << length;
  }
  sim::Data large(1537, 0x82);
  EXPECT_EQ(CRM_ConvertVPD(large.data(), 1537), 21u);
  EXPECT_EQ(CRM_ConvertVPD(large.data(), 0), 250u);
}

TEST_F(Vpd, TheFruListComesFromTheEepromOfEitherGeneration) {
  for (const uint32_t board : {kUlmar + 1, kFennix + 1}) {
    sim::Data& eeprom = port(board).adapter.part<sim::FruEeprom>().bytes;
    // Every byte holds its own offset modulo 256, so a copied field reveals where it came from: 14
    // means offset 270 and 6 means 1030.
    std::iota(eeprom.begin(), eeprom.end(), 0);
    sim::Memory(eeprom).setText(84, 12, "secondFIRST-");
    ASSERT_EQ(read(board, 1536, 1), 0u);
    EXPECT_EQ(size, 256u);
    const sim::Memory fields(list);
    EXPECT_THAT(fields.bytes(0, 4), ElementsAre('P', 'A', 128, 270 % 256));
    // The serial number's two halves of six characters are exchanged. The length 12 is written in
    // octal because a hexadecimal escape would swallow the F that follows.
    EXPECT_EQ(fields.text(131, 15), "SN\14FIRST-second");
    EXPECT_THAT(fields.bytes(217, 4), ElementsAre('F', 'W', 36, 1030 % 256));

    EXPECT_EQ(read(board, 100, 1), 191u);
    // The 0xEE filling is gone, so the buffer is cleared even though the call is refused.
    EXPECT_THAT(list, Each(0));
  }
}

TEST_F(Vpd, ASecondAsicShowsItsOwnFirmwareField) {
  sim::AdapterModel twin = sim::brevikG6();
  twin.serialNumber = "TWIN";
  host.removeAdapters();
  for (const char* names : {"01", "23"}) {
    // Both chips share the serial number, and both EEPROMs hold both texts, 36 bytes apart. The
    // choice therefore depends on which chip the port belongs to: board 1 is on the first and
    // board 3 on the second.
    sim::Adapter& asic = host.add(twin);
    asic.part<sim::Chip>().portNames = names;
    const sim::Memory eeprom(asic.part<sim::FruEeprom>().bytes);
    eeprom.setText(1030, 36, "first");
    eeprom.setText(1066, 36, "second");
  }
  restart();
  for (const auto& [board, firmware] : {std::pair{1u, "first"}, {3u, "second"}}) {
    ASSERT_EQ(read(board, 1536, 1), 0u);
    EXPECT_EQ(sim::Memory(list).text(220, 36), firmware);
  }
}

}  // namespace
}  // namespace test
