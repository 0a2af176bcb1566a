/*
 * These tests cover the lists, settings and counters of a single port, and the writes that change
 * its speed and error correction. A write goes in through LRM_SetAdapterAttribute and is checked
 * twice: in the simulated adapter, to see what was sent, and in a freshly read port list, to see
 * what is shown. Link state is changed directly in the simulation and then read back through
 * several calls that must agree. The remaining tests cover configuration space, stale answers and
 * a lack of memory.
 */
#include <hbarm/adapter_state.h>
#include <hlk/fcoe.h>

#include "api/attributes/link_speed.h"
#include "sim/driver/link.h"
#include "sim/driver/parameters.h"
#include "sim/firmware/settings.h"
#include "sim/firmware/sli_config.h"
#include "sim/hbaapi/vendor_library.h"
#include "support/attribute_lists.h"
#include "support/failing_allocations.h"
#include "support/library_test.h"

namespace test {
namespace {

class PortLists : public LibraryTest {
 protected:
  Attributes portList(uint32_t board) { return {LRM_GetPortAttributes, wwpn(board)}; }

  // The length passed is that of the text without its terminating zero, so the library has to rely
  // on the count and not on a terminator.
  RM_STATUS forceSpeed(const std::string& text) {
    return LRM_SetAdapterAttribute(wwpn(kBrevik), 0x351, text.c_str(), static_cast<uint32_t>(text.size()));
  }
};

TEST_F(PortLists, Sli4PortsAddTheirFecAndSpeedSettings) {
  EXPECT_THAT(portList(kUlmar).tags, ElementsAre(0x22C, 0x301, 0x302, 0x30F, 0x308, 0x309, 0x303, 0x30D, 0x320, 0x304,
                                                 0x305, 0x307, 0x30A, 0x30C, 0x30E, 0x322, 0x306, 0x30B));
  for (const uint32_t board : {kBrevik, kFennix}) {
    Attributes list = portList(board);
    EXPECT_THAT(list.tags, ElementsAre(0x22C, 0x301, 0x302, 0x30F, 0x308, 0x309, 0x303, 0x30D, 0x320, 0x304, 0x305,
                                       0x307, 0x30C, 0x30E, 0x322, 0x306, 0x30B, 0x360, 0x30A, 0x351));
    EXPECT_EQ(list.size, list.walked);
    EXPECT_EQ(list.wwn(0x302), port(board).wwpn);
    EXPECT_EQ(list.u32(0x30A), port(board).adapter.supportedSpeeds);
    EXPECT_EQ(list.text(0x351), "Auto Detect");
  }
  EXPECT_THAT(
      Attributes(secondGeneration<buildPortAttributes2>, wwpn(kBrevik)).tags,
      ElementsAre(0x1001, 0x1002, 0x100A, 1, 0x1008, 0x1003, 5, 0x1004, 0x1005, 0x1006, 0x1007, 2, 3, 4, 0x1009));
}

TEST_F(PortLists, StaleDataThatNameNoPortAreNoAnswer) {
  // Two stale answers in a row end the second-generation list with status 8 and no records at all.
  sim::vendorLibrary().fail("HBA_GetAdapterPortAttributes", 8, 2);
  Attributes list(secondGeneration<buildPortAttributes2>, wwpn(kUlmar));
  EXPECT_EQ(list.status, 8u);
  EXPECT_THAT(list.tags, IsEmpty());
}

TEST_F(PortLists, AForcedSpeedReachesTheAdapterAsItsCode) {
  // The code is not the speed itself: "16" is stored as 17, "10" as 16 and "64" as 23, while
  // automatic choice is 0xFFFF. The third column is the text read back, which is the same whether
  // the request named the unit or not.
  const std::tuple<const char*, uint16_t, const char*> cases[] = {
      {"16", 17, "16 Gbit/sec"},          {"10", 16, "10 Gbit/sec"}, {"1", 1, "1 Gbit/sec"},
      {"32 gbit/sec", 20, "32 Gbit/sec"}, {"64", 23, "64 Gbit/sec"}, {"Use Auto", 0xFFFF, "Auto Detect"}};
  for (const auto& [text, code, shown] : cases) {
    ASSERT_EQ(forceSpeed(text), 0u) << text;
    EXPECT_EQ(port(kBrevik).part<sim::PortSettings>().forcedSpeed, code);
    EXPECT_EQ(portList(kBrevik).text(0x351), shown);
  }
  for (const char* text : {"16GBIT", "3", "", "LAST CODE MARKER"}) EXPECT_EQ(forceSpeed(text), 4u) << text;
  // Four letters and 253 spaces make 257 characters. The text is refused for its length, although
  // "Use Auto" above shows that automatic choice can be requested.
  EXPECT_EQ(forceSpeed("auto" + std::string(253, ' ')), 4u);
}

TEST_F(PortLists, ASpeedThatIsNotTheAdaptersToSetIsLeftOut) {
  port(kBrevik).part<sim::PortSettings>().forcedSpeed = 32;
  port(kFennix).part<sim::Parameters>().rows.push_back({"link-speed", 0, 64, 0, 0, 0x5, 3, ""});
  for (const uint32_t board : {kUlmar, kBrevik, kBrevik + 1, kFennix}) {
    // Starting from 9, which is neither answer, shows that the call writes its result for each
    // board. Only kBrevik + 1 may report 1; the others must report 0 and still return success.
    uint8_t supported = 9;
    EXPECT_EQ(hbarm::getForcedLinkSpeedSupport(wwpn(board), &supported), 0u);
    EXPECT_EQ(supported, board == kBrevik + 1) << board;
  }
}

TEST_F(PortLists, FecIsWrittenOnlyWhenItChanges) {
  const auto setFec = [this](uint32_t board, uint32_t value, uint32_t length = 4) {
    return LRM_SetAdapterAttribute(wwpn(board), 0x10360, &value, length);
  };
  EXPECT_EQ(setFec(kBrevik + 1, 0x101), 0u);
  EXPECT_EQ(setFec(kBrevik + 1, 0x100), 0u);
  auto sent = port(kBrevik + 1).part<sim::SliConfig>().received(0xBF);
  // Opcode 0xBF also carries other requests, so only those with 6 in the word at offset 16 are
  // kept. The filter works on a copy and leaves the simulator's record alone. Both setFec calls
  // returned 0, yet one such request remains, because a value already in force is not sent again.
  std::erase_if(sent, [](sim::Data& request) { return sim::Memory(request).le32(16) != 6; });
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sim::Memory(sent[0]).le32(24), 0x41u);
  EXPECT_EQ(portList(kBrevik + 1).u32(0x360), 0u);

  // The refusals differ: 251 for a port without this setting and for tag 0x337, 4 for a value of
  // the wrong length and for tag 0x201.
  EXPECT_EQ(setFec(kUlmar, 1), 251u);
  EXPECT_EQ(setFec(kBrevik, 1, 1), 4u);
  EXPECT_EQ(LRM_SetAdapterAttribute(wwpn(kBrevik), 0x201, "name", 4), 4u);
  EXPECT_EQ(LRM_SetAdapterAttribute(wwpn(kBrevik), 0x337, "four", 4), 251u);
}

TEST_F(PortLists, APortThatIsSetToStayDownSaysSoInItsState) {
  // Each reading takes the state by three routes, the brief list, the port list under tag 0x322
  // and the discovery list, and expects one value from them.
  const auto state = [this] {
    // LRM_GetPortState takes its capacity by value, so this wrapper gives it the pointer form that
    // Attributes calls. The 12 bytes below are an exact fit: 4 for the count, 4 for the record's
    // tag and length, and 4 for its value.
    const auto get = [](HBA_NAME name, RM_ATTR_LIST* list, uint32_t* size) {
      return LRM_GetPortState(name, list, *size);
    };
    const uint32_t brief = Attributes(get, wwpn(kBrevik), 12).u32(0x306);
    EXPECT_EQ(portList(kBrevik).u32(0x322), brief);
    EXPECT_EQ(Attributes(LRM_GetDiscoveryAttributes, wwpn(kBrevik)).u32(0x306), brief);
    return brief;
  };
  auto& link = port(kBrevik).part<sim::Link>().state;
  EXPECT_EQ(state(), 2u);
  // The setting has to be in place before the link changes, since it is what turns the states
  // below into 20, 21 and 22. Link value 8 still reads as 6 with the setting on, so not every
  // state is replaced.
  ASSERT_EQ(HLK_SetPersistLinkDown(kBrevik, 1), 0u);
  link = 6;
  EXPECT_EQ(state(), 20u);
  port(kBrevik).cablePlugged = false;
  link = 1;
  EXPECT_EQ(state(), 21u);
  link = 7;
  EXPECT_EQ(state(), 22u);
  link = 8;
  EXPECT_EQ(state(), 6u);
}

TEST_F(PortLists, StatisticsJoinTheHbaApisCountersAndTheAdapters) {
  // The simulated firmware's counters hold 100 or 200 plus their place in the reply.
  const std::vector<std::pair<uint16_t, int64_t>> expected{
      {0x401, 3600},  {0x406, 5000},  {0x407, 7000}, {0x408, 2560000}, {0x409, 3584000}, {0x40C, -1},  {0x40D, 2},
      {0x40E, 3},     {0x40F, -1},    {0x410, 4},    {0x411, 5},       {0x412, 6},       {0x413, 7},   {0x414, 8},
      {0x415, 9},     {0x402, 108},   {0x403, 109},  {0x404, 106},     {0x405, 107},     {0x429, 221}, {0x430, 222},
      {0x40A, 10000}, {0x40B, 14000}, {0x416, 1},    {0x417, 101},     {0x418, 0},       {0x419, 110}, {0x420, 111},
      {0x421, 207},   {0x422, 208},   {0x423, 209}};
  Attributes list(LRM_GetPortStatistics, wwpn(kFennix));
  std::vector<std::pair<uint16_t, int64_t>> found;
  // The counters are read as unsigned and stored as signed, so one with all its bits set shows up
  // as the -1 in the expected table. The table also ties values together: 0x408 is 256 times
  // 0x40A, as 10000 * 256 = 2560000.
  for (const uint16_t tag : list.tags) found.emplace_back(tag, list.u64(tag));
  EXPECT_EQ(found, expected);

  EXPECT_THAT(Attributes(secondGeneration<buildPortStatistics2, 0u>, wwpn(kUlmar)).tags,
              ElementsAre(1, 6, 7, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 2, 3, 4, 5, 10, 11));
  // The second template argument selects another set of counters: tag 0x1D is read from the list
  // built with 1.
  EXPECT_EQ(Attributes(secondGeneration<buildPortStatistics2, 1u>, wwpn(kUlmar)).u64(0x1D), 209u);
  EXPECT_EQ(Attributes(LRM_GetPortStatistics, kNoSuchPort).status, 190u);
}

TEST_F(PortLists, ConfigurationSpaceIsReadOnlyIntoRoomForIt) {
  uint32_t ids = 0;
  // The caller has room for 4 bytes but asks for 8, which is refused with 29 before the successful
  // read of 4 below.
  EXPECT_EQ(LRM_GetPCIConfigInfo(wwpn(kFennix), &ids, 4, 0, 8), 29u);
  EXPECT_EQ(LRM_GetPCIConfigInfo(kNoSuchPort, &ids, 4, 0, 4), 190u);
  EXPECT_EQ(LRM_GetPCIConfigInfo(wwpn(kFennix), &ids, 4, 0, 4), 0u);
  // PCI configuration space begins with the vendor id in the low half and the device id in the
  // high half, so this word is device 0xF400 of vendor 0x5A10.
  EXPECT_EQ(ids, 0xF4005A10u);
}

TEST_F(PortLists, ADiscoveryListWithoutMemorySaysSo) {
  sim::Data room(4096);
  uint32_t size = 4096;
  RM_STATUS status = 0;
  size_t failures = 0;
  {
    // The buffer is allocated before this object exists, and the assertions wait until it is gone,
    // because both need memory themselves. The failure count is copied out inside the block for
    // the same reason, and checking it proves that an allocation really was refused.
    const FailingAllocations failing;
    status = LRM_GetDiscoveryAttributes(wwpn(kBrevik), reinterpret_cast<RM_ATTR_LIST*>(room.data()), &size);
    failures = failing.failures();
  }
  EXPECT_EQ(status, 8u);
  EXPECT_NE(failures, 0u);
}

}  // namespace
}  // namespace test
