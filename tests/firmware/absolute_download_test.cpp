#include "base/file.h"
#include "firmware_test.h"

namespace test {
namespace {

using testing::UnorderedElementsAre;

using AreaDownload = FirmwareTest;

TEST_F(AreaDownload, AnAllFileReplacesAreasProgramsAndBootCode) {
  const Area bwc = bwcOf(kNewBootBios, 0xF100);
  ASSERT_EQ(download("fw.all", allImage({ulmarAwc(), ulmarDwc(), bwc})), 0u);
  EXPECT_THAT(flash().areas, ElementsAre(testing::Pair(1, ulmarAwc().data), testing::Pair(3, bwc.data)));
  EXPECT_THAT(loadList().flashIds(), UnorderedElementsAre(kNewFirmware, kNewSli2, kNewSli3, kNewBootBios));
  EXPECT_EQ(flash().programs[kNewSli3], prgImage({kNewSli3}));
  EXPECT_EQ(flash().expansionRom, kNewBootBios);
  EXPECT_EQ(slot(kSli2Slot), kNewSli2);
  EXPECT_EQ(slot(kRomSlot), kNewBootBios);
  EXPECT_THAT(resets(), ElementsAre(1));
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("from version 2.01A4 to version 2.12A7 using firmware file"),
                                     HasSubstr("from version 5.12a2 to version 6.10a1 using bootcode file")));
}

TEST_F(AreaDownload, AnAwcAreaThatAlreadyRunsIsLeftOut) {
  port(0).part<sim::AdapterMemory>().setWord(0x1F0, ulmarAwc().version);
  const auto before = loadList().flashIds();
  EXPECT_THAT(consoleOf([&] { EXPECT_EQ(download("fw.all", allImage({ulmarAwc()})), 0u); }), HasSubstr("Skip!!!"));
  EXPECT_TRUE(flash().untouched());
  EXPECT_EQ(loadList().flashIds(), before);
  EXPECT_THAT(port(0).part<sim::Regions>().writes, IsEmpty());
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("using firmware file")));
}

TEST_F(AreaDownload, BootCodeThatIsSwitchedOffStaysOffUnlessItComesAlone) {
  const uint32_t old = slot(kRomSlot);
  sim::Memory(wakeup()).setLe64(kBootSlot, 0);
  ASSERT_EQ(download("fw.all", allImage({ulmarAwc(), bwcOf(kNewBootBios, 0xF100)})), 0u);
  EXPECT_EQ(flash().expansionRom, old);
  EXPECT_EQ(slot(kBootSlot), 0u);

  loadList().remove(old);
  ASSERT_EQ(download("fw.all", allImage({ulmarAwc(), bwcOf(kNewBootBios, 0xF100)})), 0u);
  EXPECT_EQ(slot(kRomSlot), kNewBootBios);
  EXPECT_EQ(slot(kBootSlot), 0u);

  ASSERT_EQ(download("boot.bwc", areaImage(bwcOf(kNewBootBios, 0xF100))), 0u);
  EXPECT_EQ(slot(kBootSlot), kNewBootBios);
  EXPECT_THAT(sentences, IsEmpty());
}

TEST_F(AreaDownload, ADamagedOrForeignFileErasesNothing) {
  sim::Data damaged = allImage({ulmarAwc(), ulmarDwc()});
  damaged[1500] ^= 1;
  sim::Data cut = areaImage(bwcOf(kNewBootBios, 0xF100));
  cut.pop_back();
  EXPECT_EQ(download("fw.all", damaged), 1u);
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("failed - error 1.")));
  EXPECT_EQ(download("fw.bwc", cut), 1u);
  EXPECT_EQ(download("fw.all", allImage({{.kind = kAwc, .data = familyData(88)}})), 194u);
  EXPECT_EQ(download("fw.all", allImage({ulmarAwc(), dwcOf({prgImage({0x0B582197})})})), 194u);
  port(0).part<sim::Regions>().remove(4);
  EXPECT_EQ(download("fw.all", allImage({ulmarAwc()})), 1u);
  EXPECT_TRUE(flash().untouched());
}

TEST_F(AreaDownload, AFullFlashIsCleanedOfWhatTheAdapterDoesNotStart) {
  const uint32_t oldBoot = slot(kBootSlot);
  for (const uint32_t id : {0x02781000, 0x07781000, 0x00F81000}) loadList().add({.id = id});
  flash().room = loadList().flash().size();
  std::vector<uint32_t> afterCleaning;
  mailboxes().fail({.command = 28, .when = [&](const sim::Mailbox&) {
                      afterCleaning = loadList().flashIds();
                      return false;
                    }});
  ASSERT_EQ(download("fw.dwc", areaImage(dwcOf({prgImage({kNewFirmware})}))), 0u);
  EXPECT_THAT(afterCleaning, AllOf(SizeIs(5), Contains(0x00F81000), Contains(oldBoot)));
  EXPECT_EQ(slot(kInitialSlot), kNewFirmware);
}

TEST_F(AreaDownload, OneCorruptProgramKeepsTheOldOnesInCharge) {
  const sim::Data before = wakeup();
  sim::Data corrupt = prgImage({kNewSli2});
  corrupt[100] ^= 1;
  EXPECT_EQ(download("fw.dwc", areaImage(dwcOf({prgImage({kNewFirmware}), corrupt}))), 1u);
  EXPECT_EQ(wakeup(), before);
  EXPECT_THAT(loadList().flashIds(), Contains(slot(kSli2Slot)));
  EXPECT_THAT(resets(), IsEmpty());
}

TEST_F(AreaDownload, BadHeadersAndOtherTypesAreSkippedAndAHiccupIsRetried) {
  sim::Data badHeader = prgImage({kNewSli2});
  badHeader[20] ^= 1;
  mailboxes().fail({.command = 28, .after = 1, .times = 1});
  EXPECT_EQ(download("fw.dwc", areaImage(dwcOf({badHeader, prgImage({0x05112197}), prgImage({kNewFirmware})}))), 0u);
  EXPECT_THAT(flash().programs, ElementsAre(testing::Key(kNewFirmware)));
  mailboxes().fail({.command = 28, .after = 1, .times = 2});
  EXPECT_EQ(download("fw.dwc", areaImage(dwcOf({prgImage({kNewSli3})}))), 1u);
}

TEST_F(AreaDownload, AnEleventhProgramIsNotTakenForAnOldOne) {
  std::vector<sim::Data> programs;
  for (uint32_t id = 1; id <= 10; ++id) programs.push_back(prgImage({id << 16}));
  programs.push_back(prgImage({kNewFirmware}));
  ASSERT_EQ(download("fw.dwc", areaImage(dwcOf(programs))), 0u);
  EXPECT_THAT(loadList().flashIds(), AllOf(SizeIs(16), Contains(kNewFirmware)));
}

TEST_F(AreaDownload, EndsWhenTheAdapterNeverDoes) {
  driver.recording = false;
  flash().slowPolls = sim::kAlways;
  EXPECT_EQ(download("fw.all", allImage({ulmarAwc()})), 1u);
}

TEST_F(AreaDownload, ALoadListWithALoopDeletesNothing) {
  mailboxes().fail({.command = 27, .when = [&](const sim::Mailbox&) {
                      port(0).part<sim::AdapterMemory>().setWord(sim::LoadLists::flashEntryAt(2),
                                                                 sim::LoadLists::flashEntryAt(0));
                      return false;
                    }});
  EXPECT_EQ(download("fw.dwc", areaImage(dwcOf({prgImage({kNewFirmware})}))), 0u);
  EXPECT_THAT(mailboxes().received(29), IsEmpty());
}

TEST_F(AreaDownload, ARecordCanBeBuiltFromADwcAreaWithoutDownloadingIt) {
  const hlk::Stream file = hlk::openStream(stored("fw.dwc", areaImage(ulmarDwc())), "rb");
  EXPECT_EQ(GetImageType(file.get()), 1u);
  RM_WAKEUP_REGION record{};
  ASSERT_EQ(BuildWakeupParms2Mb_DWC(0, 1, 0, file.get(), 0, 0, &record), 1u);
  EXPECT_EQ(record.sli3_prog_id.word0, kNewSli3);
  EXPECT_EQ(record.boot_bios_wd.word0, slot(kBootSlot));
  EXPECT_FALSE(flash().expansionRom);
  ASSERT_EQ(BuildWakeupParms2Mb_DWC(0, 2, 0, file.get(), 0, 0, &record), 1u);
  EXPECT_EQ(flash().expansionRom, slot(kBootSlot));
}

class SingleAreaDownload : public FirmwareTest {
 protected:
  void SetUp() override { restartWith(sim::olderAdapter(0xF800)); }

  static Area programsFrom(uint32_t base, uint32_t firmware) {
    return {.kind = kDwc, .base = base, .data = joined({prgImage({firmware}), prgImage({0x07212197})})};
  }
};

TEST_F(SingleAreaDownload, IsWrittenFromItsImageBase) {
  const uint32_t boot = slot(kBootSlot);
  const Area area = programsFrom(0x20000, 0x02212197);
  ASSERT_EQ(download("fw.dwc", areaImage(area)), 0u);
  EXPECT_THAT(flash().blocks, SizeIs(5));
  EXPECT_EQ(flash().read(0x20000, area.data.size() + 4), joined({area.data, sim::Data(4, 0xFF)}));
  EXPECT_EQ(slot(kInitialSlot), 0x02212197u);
  EXPECT_EQ(slot(kSli2Slot), 0x07212197u);
  EXPECT_EQ(slot(kBootSlot), boot);
}

TEST_F(SingleAreaDownload, RefusesBeforeAnythingIsErased) {
  sim::Data damaged = areaImage(programsFrom(0x20000, 0x02212197));
  damaged[200] ^= 1;
  EXPECT_EQ(download("fw.dwc", areaImage(programsFrom(0x20000, 0x02412197))), 194u);
  EXPECT_EQ(download("fw.awc", areaImage({.kind = kAwc, .data = familyData(64)})), 194u);
  EXPECT_EQ(download("fw.dwc", areaImage(programsFrom(0x20000, 0x02213897))), 1u);
  EXPECT_EQ(download("fw.dwc", areaImage(programsFrom(0x40000, 0x02212197))), 1u);
  EXPECT_EQ(download("fw.dwc", damaged), 1u);
  EXPECT_TRUE(flash().untouched());
  EXPECT_EQ(download("fw.aif", damaged), 0u);
}

TEST_F(SingleAreaDownload, OnlyAnImageWithoutProgramsNeedsNoWakeupRegion) {
  const auto readsRegion = [](const sim::Mailbox& mailbox) { return mailbox.form() == 2; };
  for (const uint16_t refusal : {0x01, 0xFF}) {
    mailboxes().clearFaults();
    mailboxes().fail({.command = 23, .status = refusal, .when = readsRegion});
    EXPECT_EQ(download("fw.awc", areaImage({.kind = kAwc, .data = familyData(32, 0x20004)})), 1u);
    EXPECT_TRUE(flash().untouched());
  }
  EXPECT_EQ(download("fw.awc", areaImage({.kind = kAwc, .data = familyData(32)})), 0u);
  EXPECT_EQ(flash().read(0, 1000), familyData(32));
}

TEST_F(AreaDownload, AnImageTooShortForItsFirstWordHasNoType) {
  const sim::Data absolute = areaImage(ulmarDwc());
  const struct {
    sim::Data file;
    uint32_t type;
  } cases[] = {
      {absolute, 1},
      {prgImage({kNewFirmware}), 2},
      {sim::Data(absolute.begin(), absolute.begin() + 3), 0xFFF90001},
      {{}, 0xFFF90001},
  };
  for (const auto& [file, type] : cases) {
    const hlk::Stream stream = hlk::openStream(stored("fw.dwc", file), "rb");
    ASSERT_EQ(std::fseek(stream.get(), 0, SEEK_END), 0);
    EXPECT_EQ(GetImageType(stream.get()), type) << file.size();
    EXPECT_EQ(std::ftell(stream.get()), static_cast<long>(file.size()));
  }
}

}  // namespace
}  // namespace test
