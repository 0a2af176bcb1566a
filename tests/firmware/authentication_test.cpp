#include <sys/stat.h>

#include "firmware_test.h"

namespace test {
namespace {

constexpr char kKeysFile[] = "/etc/cim/vorkad/vorkadDownloadKeys";
constexpr char kKek1[] = "VORKAD DOWNLOAD KEK 1";
constexpr char kKek2[] = "VORKAD DOWNLOAD KEK 2";
constexpr uint32_t kFirmware = 0x02742197;

class Authentication : public FirmwareTest {
 protected:
  void SetUp() override {
    sim::AdapterModel model = sim::olderAdapter(0xF180);
    model.firmwareVersion = "2.11A4";
    restartWith(model);
    installKeys(firstKey + "Kek2Id:1112131415161718\nKek2Key:" + std::string(80, 'B') + "\n");
  }

  static void installKeys(const std::string& lines, mode_t mode = 0600) {
    writeFile(kKeysFile, lines);
    chmod(kKeysFile, mode);
  }

  /// Programs whose minor version is 0 are of the large kind.
  void runLargePrograms() { sim::Memory(wakeup()).setLe32(kInitialSlot, 0x02742000); }

  sim::DownloadKeys& keys() { return port(0).part<sim::DownloadKeys>(); }

  const std::string firstKey = "Kek1Id:0102030405060708\nKek1Key:" + std::string(80, 'a') + "\n";
};

TEST_F(Authentication, ClimbsFromTheDefaultKeyAndZeroizesInPlaceOfAReset) {
  setLogMode(0xFFFFFFFF);
  ASSERT_EQ(download("fw.prg", prgImage({.id = kFirmware, .kek = kKek2})), 0u);
  ASSERT_THAT(keys().installed, SizeIs(2));
  EXPECT_THAT(keys().installed[0].id, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  EXPECT_EQ(keys().installed[1].name, kKek2);
  EXPECT_EQ(keys().installed[1].value, sim::Data(40, 0xBB));
  EXPECT_EQ(keys().zeroized, 1u);
  EXPECT_THAT(resets(), IsEmpty());
  EXPECT_EQ(port(0).adapter.firmwareVersion, "2.12A7");
  EXPECT_THAT(logText(), Not(ContainsRegex("(bb|BB) ?(bb|BB) ?(bb|BB)")));
}

TEST_F(Authentication, AnUnmarkedImageUnderTheHeldKeyNeedsNeitherKeysNorAZeroize) {
  keys().current = kKek1;
  installKeys("");
  EXPECT_EQ(download("fw.prg", prgImage({.id = kFirmware, .kek = kKek1, .mark = 0})), 0u);
  EXPECT_EQ(keys().zeroized, 0u);
  EXPECT_THAT(resets(), ElementsAre(1));
}

TEST_F(Authentication, NothingIsWrittenWithoutAWayToTheImagesKey) {
  const auto under = [&](const std::string& kek) {
    return download("fw.prg", prgImage({.id = kFirmware, .kek = kek}));
  };
  EXPECT_EQ(under(""), 245u);
  EXPECT_EQ(under("SOMEBODY ELSE'S KEK"), 245u);
  installKeys(firstKey);
  EXPECT_EQ(under(kKek2), 245u);
  installKeys(firstKey, 0640);
  EXPECT_EQ(under(kKek1), 245u);
  installKeys("Kek1Id:01020304050607XY\nKek1Key:" + std::string(80, 'a') + "\n");
  EXPECT_EQ(under(kKek1), 245u);
  keys().current = kKek2;
  EXPECT_EQ(under(kKek1), 245u);
  EXPECT_THAT(keys().installed, IsEmpty());
  EXPECT_TRUE(flash().untouched());
}

TEST_F(Authentication, AnAdapterWithoutTheCommandTakesTheImage) {
  mailboxes().fail({.command = 0xF9, .status = 0x0F06});
  EXPECT_EQ(download("fw.prg", prgImage({.id = kFirmware, .kek = kKek2})), 0u);
  EXPECT_EQ(slot(kInitialSlot), kFirmware);
}

TEST_F(Authentication, BootCodeIsKnownByItsRomHeader) {
  EXPECT_EQ(download("boot.prg", prgImage({.id = 0x03746111, .romFor = 0xF100})), 194u);
  EXPECT_EQ(download("boot.prg", prgImage({.id = 0x03746111})), 1u);
  EXPECT_EQ(download("boot.bwc", areaImage(bwcOf(0x03746111, 0xF100))), 194u);
  EXPECT_TRUE(flash().untouched());
  EXPECT_EQ(download("boot.prg", prgImage({.id = 0x03746111, .romFor = 0xF180})), 0u);
}

TEST_F(Authentication, EveryKindOfAreaHasItsTrailer) {
  const auto awc = [](const std::string& kek) {
    return Area{.kind = kAwc, .version = 1, .data = familyData(114, 1000, kek)};
  };
  const auto dwc = [](uint32_t id, const std::string& kek) {
    return dwcOf({prgImage({.id = 0x07742197, .kek = kKek1}), prgImage({.id = id, .kek = kek})}, 0x07742197);
  };
  EXPECT_EQ(download("fw.all", allImage({awc(""), dwc(kFirmware, kKek1)})), 245u);
  EXPECT_EQ(download("fw.all", allImage({awc(kKek1), dwc(kFirmware, "")})), 245u);
  EXPECT_EQ(download("fw.all", allImage({awc(kKek1), dwc(0x02742097, kKek1)})), 194u);
  EXPECT_EQ(download("hw.fwc", areaImage({.kind = kFwc, .version = 0x09740000, .data = prgImage({0x09740000})})), 245u);
  EXPECT_TRUE(flash().untouched());
  EXPECT_EQ(download("fw.all", allImage({awc(kKek1), dwc(kFirmware, kKek1)})), 0u);

  sim::Data hardware = prgImage({.id = 0x09740000, .kek = kKek1});
  sim::Memory(hardware).setBe32(32, static_cast<uint32_t>(hardware.size()) - 52);
  EXPECT_EQ(download("hw.fwc", areaImage({.kind = kFwc, .version = 0x09740000, .data = hardware})), 0u);
  EXPECT_EQ(flash().areas[4], hardware);
}

TEST_F(Authentication, OverLargeProgramsADwcAreaGoesOutWholeButOnlyOnceAuthenticated) {
  runLargePrograms();
  const Area area = dwcOf({prgImage({.id = kFirmware, .kek = kKek1})}, 0x07742197);
  keys().current = kKek2;
  EXPECT_EQ(download("fw.dwc", areaImage(area)), 1u);
  EXPECT_TRUE(flash().untouched());

  keys().current = kKek1;
  const uint32_t boot = slot(kBootSlot);
  ASSERT_EQ(download("fw.dwc", areaImage(area)), 0u);
  EXPECT_EQ(flash().areas[2], area.data);
  EXPECT_THAT(flash().programs, IsEmpty());
  EXPECT_EQ(slot(kInitialSlot), kFirmware);
  EXPECT_EQ(slot(kSli2Slot), 0u);
  EXPECT_EQ(slot(kBootSlot), boot);
}

}  // namespace
}  // namespace test
