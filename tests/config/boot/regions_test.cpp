/*
 * Exercises the calls that read, write and rebuild single flash regions, below the level of whole
 * boot records. The outcome depends on the class of board, so many tests repeat one step on
 * several models. Buffers are filled with a running count, which makes a shifted, short or
 * overlong copy visible, and the simulation is told to refuse, remove or shorten data to reach the
 * error paths.
 */
#include "adapter/mailbox/regions.h"

#include <hbarm/config_regions.h>

#include <numeric>

#include "sim/firmware/flash/load_lists.h"
#include "sim/firmware/flash/names.h"
#include "sim/firmware/flash/regions.h"
#include "sim/firmware/settings.h"
#include "support/library_test.h"

namespace test {
namespace {

using namespace hbarm;

// Starts at 1, so the leading bytes differ from the zeros of a fresh buffer.
sim::Data counting(size_t size) {
  sim::Data data(size);
  std::iota(data.begin(), data.end(), 1);
  return data;
}

class ConfigRegions : public LibraryTest {
 protected:
  sim::Regions& regions(uint32_t board = 0) { return port(board).part<sim::Regions>(); }
};

TEST_F(ConfigRegions, ARegionLoadedFromAFileReadsBack) {
  writeFile("/tmp/image", counting(68));
  ASSERT_EQ(LoadConfigImage(kUlmar, "/tmp/image", 5), 0u);
  sim::Data back(68);
  uint32_t length = 0;
  ASSERT_EQ(DumpConfigurationData(kUlmar, back, 5, 0, length), 0u);
  EXPECT_EQ(back, counting(68));
  // Reading from offset 60 of a 68-byte region leaves 8 bytes, and length reports just those.
  ASSERT_EQ(DumpConfigurationData(kUlmar, back, 5, 60, length), 0u);
  EXPECT_EQ(length, 8u);

  writeFile("/tmp/image", counting(59));
  EXPECT_EQ(LoadConfigImage(kUlmar, "/tmp/image", 4), 0xFFF90002u);
  EXPECT_EQ(LoadConfigImage(kUlmar, "/tmp", 4), 0xFFF90001u);
  EXPECT_EQ(LoadConfigImage(kUlmar, "/tmp/none", 4), 0xFFFA0000u);
  // The file does not exist either, yet the code is about region 8: the region is checked before
  // the file.
  EXPECT_EQ(LoadConfigImage(kUlmar, "/tmp/none", 8), 0xFFF30008u);
}

TEST_F(ConfigRegions, NoReadPassesTheCallersBuffer) {
  regions().write(21, counting(400));
  sim::Data back(400);
  uint32_t length = 0;
  // The span covers 60 of the 400 bytes, and byte 60 works as a guard: it would be 61 if the read
  // ran on.
  ASSERT_EQ(DumpConfigurationData(kUlmar, std::span(back).first(60), 21, 0, length), 0u);
  EXPECT_EQ(length, 60u);
  EXPECT_EQ(back[60], 0);
  ASSERT_EQ(DumpConfigurationData(kUlmar, back, 21, 0, length), 0u);
  // Only 324 of the 400 bytes written come back for this region, so the buffer is cut to the
  // reported length before comparing.
  back.resize(length);
  EXPECT_EQ(back, counting(324));

  for (const uint32_t board : {kUlmar, kBrevik}) {
    regions(board).write(10, counting(256));
    back.assign(256, 0);
    length = 256;
    // The size asked for, 40, has to win over the 256 that length holds on entry.
    ASSERT_EQ(BFS_ReadConfigRegion(board, 10, 40, &length, back.data()), 0u);
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(back[40], 0);
  }

  // Makes the driver's reply claim 5000 bytes; the library has to report 1000, which stays within
  // the 1024 the caller has room for.
  driver.after(118, [](const sim::Request& reply) { reply.buffers[1].setLe32(16, 5000); });
  back.resize(1024);
  ASSERT_EQ(BFS_ReadConfigRegion(kUlmar, 10, 1024, &length, back.data()), 0u);
  EXPECT_EQ(length, 1000u);
}

TEST_F(ConfigRegions, AnAbsentRegionReadsByBoardClass) {
  // The same firmware answer means different things by board: 0xFFF7 gives 217 on the Ulmar,
  // success on the Fennix and 216 on the Dravon.
  const struct {
    sim::AdapterModel model;
    uint16_t absence;
    uint32_t result;
  } cases[] = {
      {sim::ulmar(), 0xFFFD, 217},      {sim::ulmar(), 0xFFF7, 217},  {sim::ulmar(), 0xE0, 2},
      {sim::ulmar(), 0xFFF6, 1},        {sim::fennix(), 0xFFFD, 217}, {sim::fennix(), 0xFFF7, 0},
      {sim::dravonFcoe(), 0xFFF7, 216},
  };
  for (const auto& row : cases) {
    restartWith(row.model).part<sim::Regions>().remove(8, row.absence);
    sim::Data image(60);
    EXPECT_EQ(BFS_ReadConfigRegion8_X86(0, image.data()), row.result) << row.model.name << row.absence;
  }
}

TEST_F(ConfigRegions, AnEmptyBootRegionOfAnSli4FcBoardReadsAsZeros) {
  const struct {
    RM_STATUS (*read)(uint32_t, void*);
    uint32_t region;
    size_t size;
  } readers[] = {{BFS_ReadConfigRegion8_X86, 8, 60},
                 {BFS_ReadConfigRegion8_OB, 8, 40},
                 {BFS_ReadConfigRegion9, 9, 88},
                 {BFS_ReadConfigRegion10, 10, 256}};
  for (const uint32_t board : {kBrevik, kFennix}) {
    for (const auto& reader : readers) {
      regions(board).remove(reader.region, 0xFFF7);
      sim::Data image = counting(300);
      ASSERT_EQ(reader.read(board, image.data()), 0u) << board << " " << reader.region;
      sim::Data zeroed = counting(300);
      // Only the reader's own size may be cleared, 40 bytes for Open Boot against 60 for X86 in
      // the same region; the count beyond it must survive.
      std::fill_n(zeroed.begin(), reader.size, 0);
      EXPECT_EQ(image, zeroed) << board << " " << reader.size;
    }
  }
}

TEST_F(ConfigRegions, AShortTransceiverPageIsBadData) {
  sim::Data page(256);
  for (const uint32_t size : {256u, 255u}) {
    // One byte short of the 256 requested is enough to turn success into 188.
    port(kBrevik).adapter.part<sim::Transceivers>().pages[0][160].resize(size);
    uint32_t length = 256;
    EXPECT_EQ(BFS_GenericDumpV2(kBrevik, 3, 160, 256, &length, page.data()), size == 256 ? 0u : 188u);
  }
}

TEST_F(ConfigRegions, AMissingRegionIsRebuiltInEitherFlashLayout) {
  for (const auto& [device, sector] : {std::pair{0xF100, 0x1E9000u}, {0xF900, 0x79000u}}) {
    auto& mailboxes = restartWith(sim::olderAdapter(device)).part<sim::Mailboxes>();
    // The write now has to create the region first, which shows as one mailbox command 1 carrying
    // the flash sector of this layout.
    regions().needsCreation = true;
    ASSERT_EQ(BFS_WriteConfigRegion9(0, counting(88).data()), 0u);
    EXPECT_EQ(regions()[9], counting(88));
    EXPECT_EQ(mailboxes.received(1).at(0).memory().le32(8), sector);

    EXPECT_EQ(BFS_ReconstructRegion(0, 0xFFFB0, 60), 219u);
    // With this flash entry changed the rebuild is refused, and the command count below proves
    // that nothing more was sent to the flash.
    port(0).part<sim::AdapterMemory>().setWord(sim::LoadLists::flashEntryAt(0) + 8, 0x30000);
    EXPECT_EQ(BFS_WriteConfigRegion10(0, counting(256).data()), 219u);
    EXPECT_THAT(mailboxes.received(1), SizeIs(1));
  }
}

TEST_F(ConfigRegions, ARefusedWriteIsNeverSuccess) {
  for (const uint32_t board : {kUlmar, kBrevik}) {
    regions(board).writeStatus = 0x42;
    // The same refusal gives 1 on the Ulmar and 219 on the Brevik, while for region 0 both give 1.
    EXPECT_EQ(BFS_WriteConfigRegion9(board, counting(88).data()), board == kUlmar ? 1u : 219u);
    EXPECT_EQ(BFS_WriteConfigRegion0(board, counting(20).data()), 1u);
  }
  EXPECT_EQ(BFS_WriteNvParms(kFennix, sim::Data(20).data()), 21u);
  EXPECT_EQ(BFS_WriteConfigRegion(1, 19, 1004, counting(1004).data()), 1u);

  restartWith(sim::dravonFcoe());
  EXPECT_EQ(BFS_ReconstructRegion(0, 8, 60), 219u);
  // On this board the call reports success without writing a region, as the empty write list
  // shows.
  EXPECT_EQ(BFS_WriteConfigRegion0(0, counting(20).data()), 0u);
  EXPECT_THAT(regions().writes, IsEmpty());
}

TEST_F(ConfigRegions, AFabricAssignedNameIsNotStored) {
  sim::Port& brevik = port(kBrevik);
  brevik.part<sim::PortSettings>().fabricAssignedName = true;
  const auto stored = sim::storedNames(brevik);
  ASSERT_EQ(BFS_WriteConfigRegion0(kBrevik, counting(20).data()), 0u);
  EXPECT_EQ(sim::storedNames(brevik), stored);
  // The rest of the region is still written: byte 16 holds 17, its place in the count, although
  // the names stay as they were.
  EXPECT_EQ(regions(kBrevik)[0][16], 17);

  // Region 0 failing with 0x42 is an error, but a region that is merely absent is not: the call
  // then succeeds and does not create it.
  regions(kBrevik).remove(0, 0x42);
  EXPECT_EQ(BFS_WriteConfigRegion0(kBrevik, counting(20).data()), 1u);
  regions(kBrevik).remove(0);
  EXPECT_EQ(BFS_WriteConfigRegion0(kBrevik, counting(20).data()), 0u);
  EXPECT_FALSE(regions(kBrevik).has(0));
}

TEST_F(ConfigRegions, TheBootSwitchIsWrittenOnlyWhenItChanges) {
  auto& firmware = port(kBrevik).part<sim::SliConfig>();
  ASSERT_EQ(BFS_UpdateWakeupParams(kBrevik, 1), 0u);
  ASSERT_EQ(BFS_UpdateWakeupParams(kBrevik, 1), 0u);
  // The second call finds the switch already at 1 and sends no command.
  EXPECT_THAT(firmware.received(0x43), SizeIs(1));
  sim::Data wakeup(60);
  ASSERT_EQ(BFS_ReadWakeupParams(kBrevik, wakeup.data()), 0u);
  EXPECT_EQ(wakeup[14], 0xFF);

  // The update reads the current state before it decides, so a refused read ends it with the same
  // 28 as a plain read.
  firmware.refuse({.opcode = 0x42});
  EXPECT_EQ(BFS_UpdateWakeupParams(kBrevik, 0), 28u);
  EXPECT_EQ(BFS_ReadWakeupParams(kBrevik, wakeup.data()), 28u);
}

}  // namespace
}  // namespace test
