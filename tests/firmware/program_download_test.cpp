#include "adapter/mailbox/load_list.h"
#include "firmware_test.h"
#include "sim/traffic/loopback.h"

namespace test {
namespace {

using ProgramDownload = FirmwareTest;

TEST_F(ProgramDownload, ArrivesWholeIsListedAndStartedByTheReset) {
  const sim::Data image = prgImage({.id = kNewFirmware, .size = 132});
  ASSERT_EQ(download("fw.prg", image), 0u);
  EXPECT_EQ(flash().programs[kNewFirmware], image);
  EXPECT_THAT(mailboxes().received(28), SizeIs(4));
  RM_LOAD_LIST list{};
  ASSERT_EQ(hbarm::ReadFlashLoadList(0, list), 0u);
  EXPECT_EQ(list.entries[list.count - 1].id.word0, kNewFirmware);
  EXPECT_EQ(slot(kInitialSlot), kNewFirmware);
  EXPECT_EQ(slot(kInitialSlot + 4), ~kNewFirmware);
  EXPECT_THAT(resets(), ElementsAre(1));
  EXPECT_EQ(port(0).adapter.firmwareVersion, "2.12A7");
  EXPECT_THAT(sentences, IsEmpty());
}

TEST_F(ProgramDownload, ABootBiosAlsoGoesIntoTheExpansionRom) {
  ASSERT_EQ(download("boot.prg", prgImage({kNewBootBios})), 0u);
  EXPECT_EQ(flash().expansionRom, kNewBootBios);
  EXPECT_EQ(slot(kBootSlot), kNewBootBios);
  EXPECT_EQ(slot(kRomSlot), kNewBootBios);
  EXPECT_THAT(sentences, ElementsAre(HasSubstr("from version 5.12a2 to version 6.10a1 using bootcode file")));
}

TEST_F(ProgramDownload, ATestProgramHasNoSlot) {
  const sim::Data before = wakeup();
  EXPECT_EQ(download("test.prg", prgImage({0x00F81000})), 0u);
  EXPECT_THAT(loadList().flashIds(), Contains(0x00F81000));
  EXPECT_EQ(wakeup(), before);
}

TEST_F(ProgramDownload, RefusesBeforeAnythingIsErased) {
  const auto flipped = [](size_t at) {
    sim::Data image = prgImage({kNewFirmware});
    image[at] ^= 1;
    return image;
  };
  const std::pair<sim::Data, RM_STATUS> cases[] = {
      {prgImage({0x02582197}), 194},
      {prgImage({0x04782197}), 1},
      {flipped(20), 1},
      {flipped(100), 1},
      {withLength(prgImage({kNewFirmware}), 0), 1},
      {withLength(prgImage({kNewFirmware}), 0xFFFFFFFC), 1},
      {sim::Data(40), 1},
      {{}, 1},
  };
  for (const auto& [image, status] : cases) EXPECT_EQ(download("fw.prg", image), status) << &image - &cases[0].first;
  EXPECT_TRUE(flash().untouched());
  EXPECT_THAT(resets(), IsEmpty());
}

TEST_F(ProgramDownload, TheAdaptersOwnListComesBeforeTheTables) {
  restartWith(sim::ulmar(), "T02:0XEE");
  EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), 194u);
  EXPECT_EQ(download("fw.prg", prgImage({0x02EE2197})), 0u);
  EXPECT_EQ(download("fw.prg", prgImage({0x00112197})), 0u);
}

TEST_F(ProgramDownload, AFullFlashLosesTheProgramsOfThatTypeOnce) {
  const uint32_t old = slot(kInitialSlot);
  flash().room = loadList().flash().size();
  ASSERT_EQ(download("fw.prg", prgImage({kNewFirmware})), 0u);
  EXPECT_THAT(loadList().flashIds(), AllOf(Contains(kNewFirmware), Not(Contains(old))));

  flash().room = 0;
  mailboxes().forget();
  EXPECT_EQ(download("fw.prg", prgImage({kNewSli2})), 1u);
  EXPECT_THAT(mailboxes().received(28), SizeIs(2));
}

TEST_F(ProgramDownload, ARefusedSignatureIsTriedThreeMoreTimes) {
  const auto lastPiece = [](const sim::Mailbox& mailbox) { return (mailbox.image.u8(4) & 1) != 0; };
  mailboxes().fail({.command = 28, .status = 3851, .times = 4, .when = lastPiece});
  EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), 203u);
  EXPECT_THAT(resets(), IsEmpty());
  mailboxes().fail({.command = 28, .status = 3851, .times = 3, .when = lastPiece});
  EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), 0u);
}

TEST_F(ProgramDownload, AFailedPieceLeavesTheOldProgramInCharge) {
  const sim::Data before = wakeup();
  for (const auto& [refusal, status] : {std::pair<uint16_t, RM_STATUS>{0xFD, 150}, {0xFE, 149}, {0xFC, 148}, {1, 1}}) {
    mailboxes().clearFaults();
    mailboxes().fail({.command = 28, .status = refusal, .after = 2});
    EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), status);
  }
  EXPECT_EQ(wakeup(), before);
  EXPECT_THAT(resets(), IsEmpty());
}

TEST_F(ProgramDownload, APortWithoutALinkIsInLoopbackOnlyMeanwhile) {
  port(0).cablePlugged = false;
  const auto& mode = port(0).part<sim::Loopback>().mode;
  bool wasInLoopback = false;
  mailboxes().fail(
      {.command = 28, .times = 1, .when = [&](const sim::Mailbox&) { return wasInLoopback = mode.has_value(); }});
  EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), 1u);
  EXPECT_TRUE(wasInLoopback);
  EXPECT_FALSE(mode);
  EXPECT_EQ(download("fw.prg", prgImage({kNewFirmware})), 0u);
  EXPECT_FALSE(mode);
}

}  // namespace
}  // namespace test
