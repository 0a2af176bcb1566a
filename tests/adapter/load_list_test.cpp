/*
 * Reads program load lists from simulated flash and RAM, deletes programs by type and finds out
 * whether the boot BIOS is enabled. Tests plant programs on board 0 and read them into the
 * fixture's `list`, which the next read overwrites. The last two tests cover version texts and the
 * image checksum and need no board.
 */
#include "adapter/mailbox/load_list.h"

#include "adapter/byte_order.h"
#include "adapter/mailbox/program_id.h"
#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/regions.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

class LoadList : public LibraryTest {
 protected:
  sim::LoadLists& programs() { return port(0).part<sim::LoadLists>(); }
  sim::AdapterMemory& memory() { return port(0).part<sim::AdapterMemory>(); }

  std::vector<std::string> descriptions() {
    std::vector<std::string> texts;
    // Makes strings of its own, so the texts outlast the next read into `list`.
    for (const RM_LOAD_ENTRY& entry : entriesOf(list)) texts.emplace_back(entry.description);
    return texts;
  }

  RM_LOAD_LIST list{};
  RM_BOOT_BIOS_LIST bios;
};

TEST_F(LoadList, ReadsBackWithDescriptionsInEitherByteOrder) {
  for (const uint32_t flags : {0x200u, 0x100u}) {
    // The flags choose the byte order and are set before restart(), which makes the library find
    // the board afresh.
    useOnly(sim::ulmar()).discoveryFlags = flags;
    ASSERT_EQ(restart(), 0u);
    ASSERT_EQ(ReadFlashLoadList(0, list), 0u);
    EXPECT_THAT(descriptions(),
                ElementsAre("Self-test 2.01A4", "Firmware 2.01A4", "SLI-2 2.01A4", "SLI-3 2.01A4", "MB5.12A2"));
    ASSERT_EQ(ReadRamLoadList(0, list), 0u);
    EXPECT_THAT(descriptions(), ElementsAre("SLI-3 2.01A4"));
    EXPECT_EQ(list.entries[0].id.word1, 0x510Bu);
  }
}

TEST_F(LoadList, FreeEntriesAreSkippedInFlashAndShownInRam) {
  // Ids 0 and 0xFFFFFFFF mark free entries, 0x0C has no known type text, and the 24-character
  // description comes back empty.
  const std::vector<sim::Program> odd{{0}, {0x0C000001}, {0x02000001, 0, std::string(24, 'x')}, {0xFFFFFFFF}};
  programs().setFlash(odd);
  programs().setRam(odd);
  ASSERT_EQ(ReadFlashLoadList(0, list), 0u);
  EXPECT_THAT(descriptions(), ElementsAre("<Unknown>", ""));
  ASSERT_EQ(ReadRamLoadList(0, list), 0u);
  EXPECT_THAT(descriptions(), ElementsAre("<Available>", "<Unknown>", "", "<Available>"));
}

TEST_F(LoadList, DamagedAndOverlongChainsEnd) {
  // One program more than the list holds: the result is 7, with the first 20 kept.
  programs().setFlash(std::vector<sim::Program>(21, {0x02000001}));
  EXPECT_EQ(ReadFlashLoadList(0, list), 7u);
  EXPECT_EQ(list.count, 20u);

  // Damages the third entry, so the walk fails there and keeps the two before it.
  memory().setWord(sim::LoadLists::flashEntryAt(2) + 12, 50);
  EXPECT_EQ(ReadFlashLoadList(0, list), 0xFFFFFFFFu);
  EXPECT_EQ(list.count, 2u);

  programs().setFlash({{0}});
  // The entry's first word now points to itself. Being free, it is skipped and adds nothing to the
  // count, so the limit of 20 entries could not end this loop.
  memory().setWord(sim::LoadLists::flashEntryAt(0), sim::LoadLists::flashEntryAt(0));
  EXPECT_EQ(ReadFlashLoadList(0, list), 0xFFFFFFFFu);

  programs().setFlash({});
  EXPECT_EQ(ReadFlashLoadList(0, list), 1u);
  EXPECT_EQ(DeleteImageType(0, 2), 1u);
}

TEST_F(LoadList, DeletingATypeLeavesTheOthers) {
  // The type is the top byte, so both 0x07 programs go although another stands between them.
  programs().setFlash({{0x07000001}, {0x02000001}, {0x07000002}, {0x03000001}});
  ASSERT_EQ(DeleteImageType(0, 7), 0u);
  EXPECT_THAT(programs().flashIds(), ElementsAre(0x02000001, 0x03000001));
  port(0).part<sim::Mailboxes>().fail({.command = 0x1D});
  EXPECT_EQ(DeleteImageType(0, 2), 0xFFFFFFFFu);
}

TEST_F(LoadList, TheLastBootBiosDecidesUnlessThereIsAnExpansionRom) {
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 1u);
  sim::Memory(port(0).part<sim::Regions>()[4]).setLe32(12, 0);
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 0u);
  EXPECT_EQ(bios.entries[0].id.word0, 0x03795192u);

  restartWith(sim::olderAdapter(0xF900));
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 1u);
  // The added BIOS comes last and is inactive, so the answer is 0 even though an active one
  // precedes it.
  programs().add({0x03796000});
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 0u);
  EXPECT_EQ(std::pair(bios.activeCount, bios.inactiveCount), std::pair(1u, 1u));
}

TEST_F(LoadList, AnUnreadableWakeupRegionIsNoActiveBootBios) {
  restartWith(sim::olderAdapter(0xF900));
  // A driver that stays busy makes the read fail with 1, which is also the answer for a match.
  port(0).part<sim::Mailboxes>().fail(
      {.command = 0x17, .status = 0xFF, .when = [](const sim::Mailbox& mailbox) { return mailbox.form() == 2; }});
  // 2 keeps an unreadable region apart from 1 for enabled and 0 for disabled.
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 2u);

  restartWith(sim::olderAdapter(0xE131)).part<sim::Mailboxes>().fail({});
  EXPECT_EQ(IsBootBiosEnabled(0, bios), 1u);
}

TEST(ProgramId, Texts) {
  // The digits are 2 and 1, then nibble A (binary 1010) splits into digit 2 and letter code 2, a
  // "b", followed by 7. Letter code 3 is "x" and is dropped when the final digit is 0.
  EXPECT_EQ(GetVersionString({0x21A7}), "2.12b7");
  EXPECT_EQ(GetVersionString({0x1030}), "1.00");
  EXPECT_EQ(GetVersionString({0x1031}), "1.00x1");
  EXPECT_EQ(ShowEncodedRev({0x0078003F}), "");
  EXPECT_EQ(GetProgramTypeString({0x03001200}), "Fcode Firmware ");
  EXPECT_EQ(GetProgramTypeString({0x0D000000}), "Unknown Program Type");
  EXPECT_EQ(show_encoded_rev1({0x03801000}), show_encoded_rev1({0x03491000}));

  int known = 0;
  // Codes without a text begin with "XX", so a code added to the table changes the expected 131.
  for (uint32_t code = 0; code < 256; ++code) known += !show_encoded_rev1({code << 16}).starts_with("XX");
  EXPECT_EQ(known, 131);
}

TEST(ImageChecksum, RotatesBeforeEachWordAndOnceMore) {
  EXPECT_EQ(ValidateChecksum(std::array{0x55555555u}), 0u);
  // Traced with a start of 0x55555555, left rotation and a final complement: 0xAAAAAAAA +
  // 0xD5555555 gives 0x7FFFFFFF, rotated 0xFFFFFFFE, plus 0, rotated 0xFFFFFFFD, complement 2.
  EXPECT_EQ(ValidateChecksum(std::array{0xD5555555u, 0u}), 2u);
}

}  // namespace
}  // namespace test
