/*
 * Writes and reads the numbered configuration regions of simulated adapters and checks the stored
 * bytes as well as the results. Region 23 is a chain of records, each with a type byte and a
 * length in words, which getters and setters walk to find their part. When it is absent, getters
 * answer from a default image and setters store one. The list of writes in sim::Regions shows
 * whether a call really stored something.
 */
#include <hlk/fcoe.h>
#include <hlk/regions.h>

#include <numeric>

#include "base/list_buffer.h"
#include "sim/firmware/flash/regions.h"
#include "sim/services/fcoe.h"
#include "support/boards_test.h"

namespace test {
namespace {

using sim::Data;
using sim::Memory;

// Each record takes 4 bytes for its header plus 4 for each word it counts. The chain therefore
// runs from 8 to 20 (0xA0, 2 words), on to 344 (0xA1, 80 words) and on to 356 (0xA2, 2 words),
// where 0xFF ends it.
Data defaultRegion23() {
  Data region(1024);
  Memory(region).setBytes(0, Data{'R', 'G', '2', '3', 1, 0, 0, 0, 0xA0, 2, 1, 1, 0x0E, 0xFC});
  Memory(region).setBytes(20, Data{0xA1, 0x50});
  Memory(region).setBytes(344, Data{0xA2, 2, 0x30, 0, 1, 0, 1, 0, 0xFF, 0, 0, 0, 0xFF});
  return region;
}

/// A region 23 that has only these record headers: type and words.
Data chainOf(std::initializer_list<std::pair<uint8_t, uint8_t>> records) {
  Data region{'R', 'G', '2', '3', 1, 0, 0, 0};
  for (const auto& [type, words] : records) {
    region.insert(region.end(), {type, words, 0, 0});
    region.resize(region.size() + size_t{words} * 4);
  }
  region.resize(1024);
  return region;
}

class Regions : public BoardsTest {
 protected:
  sim::Regions& regions(uint32_t board = kBrevik) { return port(board).part<sim::Regions>(); }
  uint32_t dump(uint32_t region, uint32_t offset = 0, uint32_t type = 2) {
    // The length goes in as the room and comes out as the bytes read, so it has to be set anew for
    // each dump.
    length = static_cast<uint32_t>(buffer.size());
    return HLK_IssueDumpMBox(kBrevik, type, 0, region, offset, buffer.data(), &length);
  }

  Data buffer = Data(300);
  uint32_t length = 0;
  HLK_FCOE_PARAMS params{};
};

TEST_F(Regions, ShortDataIsPaddedAndReadsBackFromAnOffset) {
  const Data data{1, 2, 3, 4, 5, 6};
  uint32_t status = 9;
  ASSERT_EQ(HLK_IssueUpdateCfgMBox(kBrevik, 0x102, 8, data.data(), 6, &status), 0u);
  EXPECT_EQ(status, 0u);
  // Six bytes are stored as 60, so a read from offset 4 gets 56 and one from offset 100 gets none,
  // without an error.
  EXPECT_THAT(regions()[8], SizeIs(60));
  ASSERT_EQ(dump(8, 4), 0u);
  EXPECT_EQ(length, 56u);
  EXPECT_THAT(Memory(buffer).bytes(0, 3), ElementsAre(5, 6, 0));
  EXPECT_EQ(dump(8, 100), 0u);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(HLK_IssueUpdateCfgMBox(kBrevik, 2, 8, buffer.data(), 61, &status), 7u);
  EXPECT_EQ(HLK_IssueUpdateCfgMBox(kBrevik, 1, 8, data.data(), 6, &status), 2u);
  EXPECT_EQ(HLK_IssueUpdateCfgMBox(kBrevik, 2, 18, data.data(), 6, &status), 3u);
  regions().writeStatus = 0x33;
  EXPECT_EQ(HLK_IssueUpdateCfgMBox(kBrevik, 2, 8, data.data(), 6, &status), 0u);
  EXPECT_EQ(status, 0x33u);
}

TEST_F(Regions, OnlyAnAbsentRegionIsReplacedByTheDefault) {
  // The first three statuses count as an absent region, so the setter creates it; with the last
  // two the setter fails and the region stays absent.
  for (const auto& [status, result] : {std::pair(0xFFFD, 4u), {0xFFF7, 5u}, {0xFFF6, 6u}, {0x0004, 1u}, {0xFA, 1u}}) {
    regions().remove(23, status);
    EXPECT_EQ(dump(23), result);
    EXPECT_EQ(length, 0u);
    regions(kUlmar).remove(23, status);
    for (const uint32_t board : {kUlmar, kBrevik}) {
      EXPECT_EQ(HLK_SetPersistLinkDown(board, 1), result == 1 ? 1u : 0u) << board << ' ' << status;
      EXPECT_EQ(regions(board).has(23), result != 1);
    }
  }
  port(kBrevik).adapter.part<sim::Transceivers>().pages.clear();
  EXPECT_EQ(dump(160, 0, 3), 0u);
  EXPECT_EQ(length, 0u);
}

TEST_F(Regions, ABlankAdapterAnswersWithDefaultsUntilASetterStoresThem) {
  regions().remove(23);
  ASSERT_EQ(HLK_FCoEGetParams(kBrevik, &params), 0u);
  EXPECT_THAT(Memory(&params, 10).bytes(0, 10), ElementsAre(1, 0, 0, 0, 0x0E, 0xFC, 0, 1, 0, 0));
  HLK_FCF_CONNECT_LIST list{.count = 1};
  EXPECT_EQ(HLK_FCoEGetFCFConnectList(kBrevik, &list), 0u);
  EXPECT_EQ(list.count, 0);
  EXPECT_THAT(regions().writes, IsEmpty());

  // Only the low 12 bits of the VLAN survive: 0xF3EA becomes 0x03EA, stored as EA 03 and read back
  // as 1002.
  const HLK_FCOE_PARAMS wanted{.fcMap = {0x0E, 0xFC, 0x07}, .vlanValid = 1, .vlanId = 0xF3EA};
  ASSERT_EQ(HLK_FCoESetParams(kBrevik, &wanted), 0u);
  Data expected = defaultRegion23();
  Memory(expected).setBytes(14, Data{0x07, 0, 0xEA, 0x03});
  EXPECT_EQ(regions()[23], expected);
  ASSERT_EQ(HLK_FCoEGetParams(kBrevik, &params), 0u);
  EXPECT_EQ(params.vlanId, 1002);

  params.vlanValid = 0;
  ASSERT_EQ(HLK_FCoESetParams(kBrevik, &params), 0u);
  EXPECT_THAT(Memory(regions()[23]).bytes(8, 12), ElementsAre(0xA0, 2, 1, 0, 0x0E, 0xFC, 7, 0, 0, 0, 0, 0));
  EXPECT_EQ(HLK_FCoEGetParams(kUlmar, &params), 2u);
}

TEST_F(Regions, PersistentLinkDownRoundTripsOnBothGenerations) {
  for (const uint32_t board : {kUlmar, kBrevik}) {
    ASSERT_EQ(HLK_InitR23(board), 0u);
    EXPECT_EQ(regions(board)[23], defaultRegion23());
    for (const uint16_t wanted : {1, 0}) {
      uint16_t down = 9;
      EXPECT_EQ(HLK_SetPersistLinkDown(board, wanted), 0u);
      // The stored byte has the opposite sense: asking for link down writes 0.
      EXPECT_EQ(regions(board)[23][350], 1 - wanted);
      EXPECT_EQ(HLK_GetPersistLinkDown(board, &down), 0u);
      EXPECT_EQ(down, wanted);
    }
    // Entries in the last record are 4 bytes long and start at 348. Clearing the first byte of the
    // first one leaves no match, and giving byte 352 the value 1 makes the second entry the one
    // that is changed, at 354.
    regions(board)[23][348] = 0;
    EXPECT_EQ(HLK_SetPersistLinkDown(board, 1), 2u);
    regions(board)[23][352] = 1;
    EXPECT_EQ(HLK_SetPersistLinkDown(board, 0), 0u);
    EXPECT_EQ(regions(board)[23][354], 1);
    port(board).driverFeatures = 0;
    EXPECT_EQ(HLK_SetPersistLinkDown(board, 1), 2u);
  }
}

TEST_F(Regions, ADamagedChainIsNeverFollowedOutOfTheImage) {
  HLK_FCF_CONNECT_LIST list{};
  // The headers alone carry the third record past the end.
  regions().write(23, chainOf({{0xA2, 252}, {0xA2, 0}, {0xA2, 0}, {0xFF, 0}}));
  EXPECT_EQ(HLK_FCoEGetParams(kBrevik, &params), 0u);
  EXPECT_EQ(params.fcMap[1], 0xFC);

  // Here the 0xA1 header stands at 996, and its 324 bytes would end at 1320 in an image of 1024.
  regions().write(23, chainOf({{0xA0, 2}, {0xA2, 2}, {0xA2, 240}, {0xA1, 80}}));
  EXPECT_EQ(HLK_FCoESetFCFConnectList(kBrevik, &list), 3u);
  // The 0xA2 header takes the last four bytes, 1020 to 1023, and leaves no room for an entry.
  regions().write(23, chainOf({{0xA0, 2}, {0xA1, 80}, {0xA1, 168}, {0xA2, 0}}));
  EXPECT_EQ(HLK_SetPersistLinkDown(kBrevik, 1), 3u);
  regions().write(23, chainOf({{0xA0, 3}, {0xA1, 80}, {0xA2, 2}, {0xFF, 0}}));
  EXPECT_EQ(HLK_FCoESetParams(kBrevik, &params), 7u);
  EXPECT_THAT(regions().writes, IsEmpty());
}

TEST_F(Regions, TheConnectListReadsBackAsFarAsItFits) {
  hlk::ListBuffer<HLK_FCF_CONNECT_LIST, HLK_FCF_CONNECT_ENTRY> list(17);
  HLK_FCF_CONNECT_ENTRY* const entries = list->entries;
  for (uint16_t i = 0; i < 3; ++i)
    entries[i] = {0xFFC6, static_cast<uint16_t>(100 + i), sim::toSnia(7), sim::toSnia(8)};
  // The 80 words of the 0xA1 record hold 16 entries of 20 bytes, so 17 are too many.
  list->count = 17;
  EXPECT_EQ(HLK_FCoESetFCFConnectList(kBrevik, list.get()), 7u);
  list->count = 3;
  ASSERT_EQ(HLK_FCoESetFCFConnectList(kBrevik, list.get()), 0u);
  // The second entry starts at 24 + 20 = 44. Its flags 0xFFC6 are stored as 0x07: only the low
  // three bits are kept, and the lowest one is set.
  EXPECT_THAT(Memory(regions()[23]).bytes(44, 4), ElementsAre(0x07, 0, 101, 0));

  // With room for two, two entries are filled in, the full count is reported and the caller's
  // third entry stays untouched.
  list->count = 2;
  EXPECT_EQ(HLK_FCoEGetFCFConnectList(kBrevik, list.get()), 7u);
  EXPECT_EQ(list->count, 3);
  EXPECT_EQ(list->maxEntries, 16);
  EXPECT_EQ(entries[1].flags, 0x07);
  EXPECT_EQ(sim::fromSnia(entries[1].switchName), 8u);
  EXPECT_EQ(entries[2].flags, 0xFFC6);
}

TEST_F(Regions, TheForwarderWalkSkipsCountsAndEnds) {
  port(kBrevik).part<sim::FcoeLink>().forwarders = {
      {.fabricName = 0x11, .switchName = 0x12, .mac = {1, 2, 3, 4, 5, 6}, .vlan = 9, .active = true},
      {.usable = false},
      {.fabricName = 0x31}};
  hlk::ListBuffer<HLK_FCF_LIST, HLK_FCF_ENTRY> list(1);
  list->count = 1;
  EXPECT_EQ(HLK_FCoEGetFCFList(kBrevik, list.get()), 7u);
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(list->activeCount, 1);
  const Memory entry(list->entries, 552);
  EXPECT_EQ(entry.wwn(8), 0x12u);
  EXPECT_THAT(entry.bytes(16, 10), ElementsAre(1, 2, 3, 4, 5, 6, 1, 0, 0, 2));
  EXPECT_THAT(entry.bytes(536, 16), ElementsAre(0x0E, 0xFC, 0, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 128, 0, 0, 0));

  // A failure on the second request ends the walk without an error.
  driver.fail({.callback = 162, .after = 1, .times = 1});
  list->count = 1;
  EXPECT_EQ(HLK_FCoEGetFCFList(kBrevik, list.get()), 0u);

  driver.recording = false;
  // Zeroing word 16 of each reply keeps the walk from finding an end, so it runs until the count
  // reaches 65535; recording is off during that long run.
  driver.after(162, [](const sim::Request& reply) { reply.setWord(16, 0); });
  list->count = 1;
  EXPECT_EQ(HLK_FCoEGetFCFList(kBrevik, list.get()), 7u);
  EXPECT_EQ(list->count, 65535);
}

TEST_F(Regions, Region22IsCreatedOnFirstUseByEitherPath) {
  host.add(sim::dravonFcoe());
  discover();
  HLK_REGION22 table{};
  std::iota(table.entries[30].bytes, table.entries[30].bytes + 16, 1);
  for (const uint32_t board : {kUlmar, 6u}) {
    HLK_REGION22 read{};
    uint32_t count = 0;
    EXPECT_EQ(HLK_GetRegion22(board, &read, &count), 4u);
    EXPECT_EQ(HLK_SetRegion22(board, table.entries, 32), 7u);
    ASSERT_EQ(HLK_SetRegion22(board, table.entries, 31), 0u);
    EXPECT_THAT(regions(board).writes, ElementsAre(22, 22));
    ASSERT_EQ(HLK_GetRegion22(board, &read, &count), 0u);
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(read.entries[30].bytes[15], 16);

    regions(board)[22][0] = 'X';
    EXPECT_EQ(HLK_GetRegion22(board, &read, &count), 0xFFFEu);
    EXPECT_EQ(HLK_InitR22(board), 0u);
    EXPECT_EQ(Memory(regions(board)[22]).text(0, 8), "RG22\x01");
  }
  const Data vpd(1000, 0x5A);
  EXPECT_EQ(HLK_SetRegion14(kBrevik, vpd.data()), 2u);
  EXPECT_EQ(HLK_SetRegion14(6, vpd.data()), 0u);
  EXPECT_EQ(regions(6)[14], vpd);
}

TEST_F(Regions, ARegion23ShorterThanAnImageIsReplacedByTheDefault) {
  Data stored = defaultRegion23();
  // Byte 14 is the last of the fcMap and zero in the default, so a 7 read back shows that the
  // stored image was used. One byte short of 1024 is enough to lose it.
  stored[14] = 0x07;
  for (const auto& [size, fcMapByte] : {std::pair{1024u, 0x07}, {1023u, 0}, {400u, 0}}) {
    regions().write(23, Data(stored.begin(), stored.begin() + size));
    ASSERT_EQ(HLK_FCoEGetParams(kBrevik, &params), 0u) << size;
    EXPECT_EQ(params.fcMap[2], fcMapByte) << size;
  }
}

}  // namespace
}  // namespace test
