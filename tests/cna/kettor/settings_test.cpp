/*
 * Drives the parameter calls of a converged adapter against a simulated one and checks both ends:
 * the status and record the caller gets, and the command codes, requests and stored values the
 * simulation keeps. Most tests unplug a port, write through its name and read back as raw bytes or
 * words, so layout counts as well as value. Byte order hangs on the global gHostEndian, which the
 * last test switches, once even in the middle of a call.
 */
#include <hbarm/kettor.h>
#include <hbarm/kettor_commands.h>
#include <hbarm/sabrel_cee.h>

#include <numeric>

#include "sim/hbaapi/vendor_library.h"
#include "support/sabrel_test.h"

namespace test {
namespace {

// Brackets the commands of a setting made on an unplugged port; on a plugged port the same
// commands go out without it.
constexpr uint32_t kSetMode = 0x80000002;

using KettorSettings = SabrelTest;

TEST_F(KettorSettings, ParametersOfAnOfflinePortAreSetInMaintenanceModeAndReadBack) {
  port(1).cablePlugged = false;
  EXPECT_EQ(LRM_SetKettorParam(wwpn(1), 2, 6), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(kSetMode, 8, 7, 16, kSetMode));
  EXPECT_FALSE(asic().maintenance);
  for (const uint32_t id : {3, 4, 5, 6}) EXPECT_EQ(LRM_SetKettorParam(wwpn(1), id, 10 + id), 0u) << id;
  EXPECT_EQ(LRM_SetKettorParam(wwpn(1), 7, 0), 21u);
  EXPECT_EQ(asic().channels[0].stored.priority, 3u);

  // Read as raw words to pin the layout: words 9 to 13 hold ids 2 to 6. Id 2 returns its 6 and ids
  // 3 to 5 return 13 to 15, but id 6, set to 16, reads back as 1.
  std::array<uint32_t, 18> words{};
  ASSERT_EQ(LRM_GetKettorParams(wwpn(1), reinterpret_cast<RM_KETTOR_PARAMS*>(&words)), 0u);
  EXPECT_THAT(words, ElementsAre(0x02016107, 0, 1, 0xABCD0001, 1, 56, 208, 3, 1, 6, 13, 14, 15, 1, 3, 3, 0, 0));
  RM_CEE_ADDL_PARAMS additional{};
  ASSERT_EQ(LRM_CEE_GetAddlParams(wwpn(1), &additional), 0u);
  EXPECT_THAT(sim::Memory(&additional, 12).bytes(0, 12), ElementsAre(1, 0, 0, 0, 16, 0, 0, 0, 0x78, 0x56, 0x34, 0x12));
  EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u);
}

TEST_F(KettorSettings, AnOnlinePortStaysInNormalModeAndARefusalStillEndsMaintenance) {
  EXPECT_EQ(LRM_SetKettorParam(wwpn(0), 1, 2), 0u);
  EXPECT_THAT(asic().codes(), ElementsAre(8, 7, 16));
  EXPECT_EQ(asic().channels[0].stored.priority, 3u);

  port(0).cablePlugged = false;
  // Both failures below happen on an unplugged port, so maintenance mode has to be left on the
  // error paths too.
  asic().refusals[17] = 1;
  EXPECT_EQ(LRM_SetKettorParam(wwpn(0), 3, 2), 1u);
  asic().version[3] = 0;
  EXPECT_EQ(LRM_SetKettorParam(wwpn(0), 6, 1), 248u);
  EXPECT_FALSE(asic().maintenance);
}

TEST_F(KettorSettings, PriorityGroupsAreCheckedAndReadBack) {
  port(0).cablePlugged = false;
  // The shares 200, 100 and 56 add up to 356, which would wrap to 100 in a byte, and are refused.
  // A count of 2 with three groups filled is refused as well. The second row is the last one
  // accepted, so it is what the read below finds.
  const std::pair<RM_CEE_ETS_GROUPS, RM_STATUS> cases[] = {
      {{3, {0x01, 0x01, 0x02}, {30, 30, 40}}, 0}, {{3, {0x03, 0x0C, 0xF0}, {30, 30, 40}}, 0},
      {{2, {0x03, 0x0C, 0xF0}, {30, 30, 40}}, 4}, {{3, {0x03, 0x0C, 0xF0}, {200, 100, 56}}, 4},
      {{3, {0x01, 0x01, 0x01}, {30, 30, 40}}, 4},
  };
  for (const auto& [groups, status] : cases) {
    const RM_CEE_ETS_PG_INFO info{.first = groups};
    EXPECT_EQ(LRM_SetEtsPgInfo(wwpn(0), &info), status);
  }

  RM_CEE_ETS_PG_INFO info{};
  ASSERT_EQ(LRM_GetEtsPgInfo(wwpn(0), &info), 0u);
  const sim::Memory record(&info, 72);
  EXPECT_THAT(record.bytes(0, 15), ElementsAre(3, 0, 0, 0, 0x03, 0x0C, 0xF0, 0, 0, 0, 0, 0, 30, 30, 40));
  EXPECT_EQ(record.bytes(28, 20), record.bytes(0, 20));
  // The first eight bytes map each priority to its group: mask 0x03 puts priorities 0 and 1 in
  // group 0, 0x0C puts 2 and 3 in group 1, and 0xF0 puts 4 to 7 in group 2.
  EXPECT_THAT(record.bytes(48, 19), ElementsAre(0, 0, 1, 1, 2, 2, 2, 2, 1, 2, 0, 0, 0, 0, 0, 0, 2, 3, 3));
}

TEST_F(KettorSettings, FipParametersTravelByTheirMode) {
  port(1).cablePlugged = false;
  RM_CEE_FIP_PARAMS fip{.mode = 1, .otherModes = {{{0xA1}, {0xB1}}, {0, 9}, 5, 0x1234}};
  ASSERT_EQ(LRM_SetFcoeFipParams(wwpn(1), &fip), 0u);
  RM_CEE_FIP_PARAMS read{};
  ASSERT_EQ(LRM_GetFcoeFipParams(wwpn(1), &read), 0u);
  EXPECT_THAT(sim::Memory(&read, 32).bytes(0, 9), ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 0xA1));
  EXPECT_THAT(sim::Memory(&read, 32).bytes(24, 6), ElementsAre(2, 9, 0xFF, 0xFF, 0x34, 0x12));

  fip = {.modeZero = {0x0EFC00, 1002}};
  ASSERT_EQ(LRM_SetFcoeFipParams(wwpn(1), &fip), 0u);
  ASSERT_EQ(LRM_GetFcoeFipParams(wwpn(1), &read), 0u);
  EXPECT_EQ(read.modeZero.secondValue, 1002);
  // The assignment zeroed otherModes in fip, and read was not cleared, so 0x1234 shows that the
  // second read did not bring that zero back.
  EXPECT_EQ(read.otherModes.lastValue, 0x1234) << "the fields of the other modes stay";
  fip.version = 2;
  EXPECT_EQ(LRM_SetFcoeFipParams(wwpn(1), &fip), 2u);
}

TEST_F(KettorSettings, AShortForwarderListTellsTheCountNeeded) {
  sim::Data item(44);
  std::iota(item.begin(), item.end(), 0);
  asic().channels[1].forwarders = {sim::Data(44), item};
  sim::Data room(8 + 2 * 40);
  auto* const list = reinterpret_cast<RM_CEE_FCF_LIST*>(room.data());
  // The zeroed room offers no entries, so the call fails with 7 but stores the count 2, which lets
  // the same buffer succeed next.
  EXPECT_EQ(LRM_GetFcfList(wwpn(1), list), 7u);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(LRM_GetFcfList(wwpn(1), list), 0u);
  // The second entry starts at 8 + 40 = 48; the first four bytes of the item are not handed out.
  EXPECT_EQ(sim::Memory(room).bytes(48, 40), sim::Memory(item).bytes(4, 40));

  // At 40 bytes an entry this count needs more than 32 bits can express, and is refused with 8.
  list->count = 0x10000000;
  EXPECT_EQ(LRM_GetFcfList(wwpn(1), list), 8u);
}

TEST_F(KettorSettings, ABigEndianHostReversesWhatItSends) {
  RM_KETTOR_PARAMS params{.FwVersion = {1, 2, 3, 4}, .FwType = 0xABCD0001};
  CRM_XfrKettorParams(&params, &params);
  EXPECT_EQ(params.FwType, 0x0100CDABu);

  gHostEndian = 1;
  CRM_XfrKettorParams(&params, &params);
  EXPECT_THAT(params.FwVersion, ElementsAre(1, 2, 3, 4));
  EXPECT_EQ(params.FwType, 0x0100CDABu);
  CRM_KettorCmd_Loopback(0, 1, 2);
  EXPECT_THAT(asic().requests.back(), ElementsAre(0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0, 2));

  // The log list comes in that host's order: its count, and the id, entries and entry size of each log. This
  // machine's own order carries the request; from its delivery on, the library takes the host to be big-endian.
  gHostEndian = 0;
  // The first delivery finds 0, sets 1 and is not lost; a further one would find 1 and be lost.
  asic().losesWhen = [](uint32_t) { return std::exchange(gHostEndian, 1) != 0; };
  sim::Data logs(64);
  ASSERT_EQ(CRM_KettorCmd_GetLogConfig(0, logs.data(), logs.size()), 0u);
  const sim::Memory list(logs);
  // Each log takes 28 bytes from offset 8, so the second one's id lies at 36.
  EXPECT_THAT((std::array{list.be16(4), list.be16(8), list.be16(10), list.be16(12), list.be16(36), list.be16(38),
                          list.be16(40)}),
              ElementsAre(2, 4, 3, 24, 9, 4, 24));
  EXPECT_EQ(list.text(16, 20), "events");
}

}  // namespace
}  // namespace test
