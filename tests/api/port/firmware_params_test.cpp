/*
 * Checks reading and changing firmware parameters, both the general ones and those for congestion.
 * General settings go through set() and list(), which turns rows into short text lines; congestion
 * settings go through setCongestion() and end up as single bytes of the simulated /cfg/port.cfg
 * object. The tests compare those bytes directly, because a status alone would not show a stray
 * write.
 */
#include "api/port/firmware_param_table.h"

#include <cstring>

#include "sim/firmware/flash/flash_objects.h"
#include "sim/firmware/settings.h"
#include "support/failing_allocations.h"
#include "support/library_test.h"

namespace test {
namespace {

// The copy adds no terminator. Names shorter than the field end properly because the initializer
// zeroes the rest of the row.
RM_FW_PARAM rowOf(std::string_view name, uint32_t value = 0) {
  RM_FW_PARAM row{.current = value};
  name.copy(row.name, sizeof row.name);
  return row;
}

class FirmwareParams : public LibraryTest {
 protected:
  RM_STATUS set(uint32_t board, const char* name, uint32_t value) {
    RM_FW_PARAM row = rowOf(name, value);
    return LRM_SetFwParam(wwpn(board), &row);
  }

  std::vector<std::string> list(uint32_t board) {
    // Nine is the least room the call accepts, even though four rows at most come back in these
    // tests. On return count holds the number of rows filled.
    std::array<RM_FW_PARAM, 9> rows{};
    uint32_t count = rows.size();
    EXPECT_EQ(LRM_GetFwParams(wwpn(board), rows.data(), &count), 0u);
    return linesOf(std::span(rows).first(count));
  }

  /// "NAME minimum-maximum/default=current", with a status in place of a value that was not read.
  static std::vector<std::string> linesOf(std::span<const RM_FW_PARAM> rows) {
    // A row that was read gives "FA-PWWN 0-1/0=1", and one refused with 251 gives "FA-PWWN 0-1/0
    // status 251".
    std::vector<std::string> lines;
    for (const RM_FW_PARAM& row : rows) {
      std::ostringstream line;
      line << row.name << ' ' << row.minimum << '-' << row.maximum << '/' << row.defaultValue;
      line << (row.status == 0 ? "=" : " status ") << (row.status == 0 ? row.current : row.status);
      lines.push_back(line.str());
    }
    return lines;
  }

  RM_STATUS setCongestion(const char* name, uint32_t value) {
    const RM_FW_PARAM row = rowOf(name, value);
    return CRM_SetCgnParam(wwpn(kFennix), &row);
  }

  // Returns a reference into the simulated flash, so a test can replace the object as well as
  // inspect it.
  sim::Data& portConfig() { return port(kFennix).part<sim::FlashObjects>()["/cfg/port.cfg"]; }
};

TEST_F(FirmwareParams, EachSettingReadsBack) {
  EXPECT_THAT(list(kBrevik),
              ElementsAre("FA-PWWN 0-1/0=0", "16G-FEC 0-1/1=1", "DYNAMIC-DPORT 0-1/1=1", "TOPOLOGY 2-3/3=3"));
  EXPECT_EQ(set(kBrevik, "fa-pwwn", 1), 0u);
  EXPECT_EQ(set(kBrevik, "16G-FEC", 0), 0u);
  EXPECT_EQ(set(kBrevik, "Dynamic-DPort", 0), 0u);
  EXPECT_EQ(set(kBrevik, "topology", 2), 0u);
  EXPECT_THAT(list(kBrevik),
              ElementsAre("FA-PWWN 0-1/0=1", "16G-FEC 0-1/1=0", "DYNAMIC-DPORT 0-1/1=0", "TOPOLOGY 2-3/3=2"));

  // Writing the value a setting already has is accepted for 16G-FEC but answered with 378 for
  // DYNAMIC-DPORT. A congestion name is known yet unsupported through this call (251), while an
  // unknown name gives 4.
  EXPECT_EQ(set(kBrevik, "16G-FEC", 0), 0u);
  EXPECT_EQ(set(kBrevik, "DYNAMIC-DPORT", 0), 378u);
  EXPECT_EQ(set(kBrevik, "CGN-BS", 1), 251u);
  EXPECT_EQ(set(kBrevik, "FA", 1), 4u);

  uint8_t enabled = 0;
  // This call has its own names: it takes "FA", which the setter refuses, and refuses "fa-pwwn",
  // which the setter takes.
  EXPECT_EQ(hbarm::FwEpts_IsFwParamEnabled(wwpn(kBrevik), "FA", &enabled), 0u);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(hbarm::FwEpts_IsFwParamEnabled(wwpn(kBrevik), "fa-pwwn", &enabled), 21u);
}

TEST_F(FirmwareParams, WhatAPortLacksShowsInItsRowButTopologyIsDropped) {
  EXPECT_THAT(list(kUlmar),
              ElementsAre("FA-PWWN 0-1/0 status 251", "16G-FEC 0-1/1 status 251", "DYNAMIC-DPORT 0-1/1 status 251"));
  // An unknown stored topology keeps its row and carries status 1, whereas an absent one removes
  // the row altogether.
  port(kBrevik).part<sim::PortSettings>().topology = 7;
  EXPECT_EQ(list(kBrevik).back(), "TOPOLOGY 2-3/3 status 1");
  port(kBrevik).part<sim::PortSettings>().topology.reset();
  EXPECT_THAT(list(kBrevik), SizeIs(3));

  RM_FW_PARAM row{};
  // Eight is one short of the required nine, so the call is refused and count comes back as the
  // room needed, although this port would fill just three rows.
  uint32_t count = 8;
  EXPECT_EQ(LRM_GetFwParams(wwpn(kBrevik), &row, &count), 191u);
  EXPECT_EQ(count, 9u);
}

TEST_F(FirmwareParams, TheTopologiesDependOnGenerationAndDriver) {
  // Without this driver feature the minimum rises from 2 to 3. Value 2 is then unsupported (251),
  // which differs from values outside the known topologies (21).
  port(kFennix).driverFeatures &= ~uint64_t{0x100000};
  EXPECT_EQ(list(kFennix).back(), "TOPOLOGY 3-3/3=3");
  for (const auto& [value, status] : {std::pair{0u, 21u}, {1, 21}, {2, 251}, {3, 0}, {4, 21}, {0xFFFFFFFF, 21}}) {
    EXPECT_EQ(set(kFennix, "TOPOLOGY", value), status) << value;
  }

  sim::AdapterModel g5 = sim::brevikG5();
  g5.driverFeatures |= 0x80000;
  sim::Port& older = restartWith(g5);
  // On this generation the stored code differs from the value in the row: 0 is stored as 4 and 1
  // as 5, and reading has to map them back.
  for (const auto& [value, code] : {std::pair{0, 4}, {1, 5}, {2, 2}, {3, 1}}) {
    EXPECT_EQ(set(0, "TOPOLOGY", value), 0u);
    EXPECT_EQ(older.part<sim::PortSettings>().topology, code);
    EXPECT_EQ(list(0).back(), "TOPOLOGY 0-3/0=" + std::to_string(value));
  }
}

TEST_F(FirmwareParams, ACongestionChangeTouchesOnlyItsOwnBytes) {
  EXPECT_EQ(setCongestion("CGN-MODE", 3), 0u);
  // Just the low byte of the value is stored: 0x107 becomes 7 in byte 9. The C and D bytes at both
  // ends must survive.
  EXPECT_EQ(setCongestion("cgn-bs", 0x107), 0u);
  EXPECT_THAT(portConfig(),
              ElementsAre(0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 1, 3, 1, 1, 7, 18, 8, 20, 32, 20, 1, 0xD0, 0xD1, 0xD2, 0xD3));

  EXPECT_EQ(setCongestion("cgn-mode", 1), 0u);
  std::array<RM_FW_PARAM, 5> rows{};
  // The default call fills in names, ranges and defaults and marks each row 890. The reading call
  // then gets the same rows and replaces the marks with a status of its own.
  ASSERT_EQ(GetFwParamCongestionDefaultInfo(rows.data(), 5), 0u);
  EXPECT_THAT(linesOf(rows),
              ElementsAre("CGN-MODE 0-2/0 status 890", "CGN-DRV-RESPONSE 0-1/0 status 890", "CGN-ACR 0-2/0 status 890",
                          "CGN-BS 0-32/4 status 890", "CGN-BW 1-20/18 status 890"));
  ASSERT_EQ(CRM_GetCongestionParams(wwpn(kFennix), rows.data(), 5), 0u);
  std::vector<uint32_t> values;
  // A row that was not read becomes 999, so a leftover value cannot pass for a fresh one.
  for (const RM_FW_PARAM& row : rows) values.push_back(row.status == 0 ? row.current : 999);
  EXPECT_THAT(values, ElementsAre(1, 0, 1, 7, 18));
  EXPECT_EQ(CRM_GetCongestionParams(wwpn(kUlmar), rows.data(), 5), 251u);
}

TEST_F(FirmwareParams, EachCongestionModeSetsItsOwnResponse) {
  // Bytes 5 (mode), 7 (driver response), 8 (response level) and 12 (its scalar), after each mode in turn.
  for (const auto& [mode, bytes] : {std::pair{4u, std::array{1, 1, 2, 30}},
                                    {2, {1, 1, 0, 10}},
                                    {1, {1, 0, 0, 10}},
                                    {3, {1, 1, 1, 20}},
                                    {0, {0, 1, 1, 20}}}) {
    // Modes 1 to 4 all store 1 in byte 5 and differ in the response bytes. The scalar follows the
    // level: 0, 1 and 2 give 10, 20 and 30.
    ASSERT_EQ(setCongestion("cgn-mode", mode), 0u);
    // The extra parentheses keep the macro from splitting the array at its commas.
    EXPECT_THAT((std::array{portConfig()[5], portConfig()[7], portConfig()[8], portConfig()[12]}),
                ElementsAreArray(bytes))
        << mode;
  }
}

TEST_F(FirmwareParams, ARefusedCongestionChangeWritesNothing) {
  const sim::Data before = portConfig();
  EXPECT_EQ(setCongestion("cgn-mode", 5), 4u);
  EXPECT_EQ(setCongestion("cgn-acr", 1), 4u);
  EXPECT_EQ(portConfig(), before);
  // Twelve bytes end just before byte 12, the scalar. The change is refused with 1 and the nines
  // stay.
  portConfig() = sim::Data(12, 9);
  EXPECT_EQ(setCongestion("cgn-bw", 1), 1u);
  EXPECT_EQ(portConfig(), sim::Data(12, 9));
}

TEST_F(FirmwareParams, ACongestionCallWithoutRoomForTheObjectSaysSoAndTouchesNothing) {
  // The unusual size makes the buffer for this object recognisable, so that the allocation failure
  // below can be aimed at it by size.
  portConfig() = sim::Data(1236, 9);
  std::array<RM_FW_PARAM, 5> rows{};
  ASSERT_EQ(GetFwParamCongestionDefaultInfo(rows.data(), 5), 0u);
  const auto before = rows;
  std::array<RM_STATUS, 2> statuses{};
  size_t failures = 0;
  {
    // Failures last as long as this object lives. Results are copied out and checked after the
    // block, so the checks' own allocations cannot be hit, and the count of 2 shows that each call
    // asked for the buffer once.
    const FailingAllocations failing({.size = 1236});
    statuses = {CRM_GetCongestionParams(wwpn(kFennix), rows.data(), 5), setCongestion("cgn-bs", 7)};
    failures = failing.failures();
  }
  EXPECT_THAT(statuses, ElementsAre(35, 35));
  EXPECT_EQ(failures, 2u);
  EXPECT_EQ(std::memcmp(rows.data(), before.data(), sizeof rows), 0);
  EXPECT_EQ(portConfig(), sim::Data(1236, 9));
  EXPECT_EQ(setCongestion("cgn-bs", 7), 0u);
  EXPECT_EQ(portConfig()[9], 7);
}

TEST(FirmwareParamRows, TravelToAPeerWithoutTheirStatus) {
  RM_FW_PARAM source = rowOf("TOPOLOGY", 3);
  // The upper half of the flags is dropped and the rest is swapped as 16 bits: 0x10005 gives
  // 0x0005, then 0x0500. The current value is swapped as 32 bits, and the destination keeps its
  // own status of 7.
  source.flags = 0x10005;
  source.status = 251;
  RM_FW_PARAM swapped{.status = 7};
  hbarm::SwapFwParams(&swapped, &source, 1);
  EXPECT_STREQ(swapped.name, "TOPOLOGY");
  EXPECT_EQ(std::tie(swapped.current, swapped.flags, swapped.status), std::tuple(0x03000000u, 0x0500u, 7u));
}

}  // namespace
}  // namespace test
