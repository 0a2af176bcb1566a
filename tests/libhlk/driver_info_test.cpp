/*
 * Checks the calls that report on the driver, its parameters, nodes, link and product data, and
 * the features that depend on the SLI level. One answer may be put together from several driver
 * requests, so tests fail single callbacks by number and look at which were sent. Records are
 * compared by byte offset where their layout matters. Several calls take a version that the caller
 * has to fill in beforehand.
 */
#include <hlk/auth.h>
#include <hlk/driver_info.h>
#include <hlk/fcoe.h>
#include <hlk/firmware_log.h>
#include <hlk/qos.h>
#include <hlk/vmid.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "sim/driver/link.h"
#include "sim/driver/parameters.h"
#include "support/boards_test.h"

namespace test {
namespace {

using DriverInfo = BoardsTest;

TEST_F(DriverInfo, GathersNamesLevelAndFeaturesFromFourRequests) {
  // Shows up in the last check: 0x1400 is this 0x400 together with 0x1000, the bit for extended
  // mailboxes.
  port(kBrevik).driverFeatures = 0x400;
  HLK_DRV_INFO info{.version = 4};
  ASSERT_EQ(HLK_GetDrvInfo(kBrevik, &info), 0u);
  EXPECT_THAT(driver.callIds(), ElementsAre(128, 315, 316, 157));

  const sim::Memory record(&info, 152);
  EXPECT_THAT(record.bytes(0, 8), ElementsAre(4, 21, 0, 0, 4, 0, 1, 0));
  EXPECT_EQ(record.text(8, 16), "12.8.340.9");
  EXPECT_EQ(record.text(24, 8), "tmfc");
  EXPECT_EQ(record.le64(48), 0xA2u);
  EXPECT_EQ(record.le32(80), 0x010300u);
  EXPECT_EQ(record.wwn(84), 0x100002564B000200u);
  EXPECT_EQ(record.wwn(92), 0x200002564B000200u);
  EXPECT_EQ(record.text(100, 32), "simhost");
  EXPECT_EQ(record.le32(136), 4u);
  EXPECT_EQ(record.le64(144), 0x1400u);
}

TEST_F(DriverInfo, AHostNameIsCutToItsFieldAndEnded) {
  for (const auto& [length, kept] : {std::pair{31u, 31u}, {32u, 31u}, {64u, 31u}}) {
    // The closing z shows whether the end was cut. The field has 32 bytes including the
    // terminator: 31 characters fit whole, and of 32 or 64 the first 31 remain.
    std::string name(length, 'h');
    name.back() = 'z';
    // Changes the real host name, for which Linux demands administrative rights.
    ASSERT_EQ(sethostname(name.data(), name.size()), 0);
    HLK_DRV_INFO info{.version = 4};
    ASSERT_EQ(HLK_GetDrvInfo(kBrevik, &info), 0u);
    // strnlen keeps the check inside the field. Without a terminator it would yield 32 characters
    // and the comparison would fail.
    EXPECT_EQ(std::string(info.hostName, strnlen(info.hostName, sizeof info.hostName)), name.substr(0, kept));
  }
}

TEST_F(DriverInfo, ExtendedMailboxesNeedBothTheDriverAndSli4) {
  // Each board meets one condition and lacks the other: kUlmar has the driver's support but is at
  // level 3, kBrevik is SLI-4 without that support. The test of the full record covers a board
  // that has both.
  port(kUlmar).takesExtendedMailboxes = true;
  port(kBrevik).takesExtendedMailboxes = false;
  for (const uint32_t board : {kUlmar, kBrevik}) {
    HLK_DRV_INFO info{.version = 4};
    EXPECT_EQ(HLK_GetDrvInfo(board, &info), 0u);
    EXPECT_EQ(info.featureList & 0x1000, 0u);
  }
}

TEST_F(DriverInfo, AnyOfTheThreeReadsFailsTheLevel) {
  uint32_t level = 0;
  for (const uint64_t callback : {128, 315, 316}) {
    // Fails once per round, so the success after the loop shows that no failure is remembered.
    driver.fail({.callback = callback, .platformResult = 5, .times = 1});
    EXPECT_EQ(get_sli_mode(kUlmar, &level), 2u) << callback;
  }
  EXPECT_EQ(get_sli_mode(kUlmar, &level), 0u);
  EXPECT_EQ(level, 3u);

  uint8_t supported = 0;
  EXPECT_EQ(support_persist_link_disable(kUlmar, &supported), 0u);
  EXPECT_EQ(supported, 1);
  EXPECT_EQ(support_persist_link_disable(9, &supported), 1u);
}

TEST_F(DriverInfo, AParameterThatIsSetReadsBackOnThatPortAlone) {
  std::array<HLK_CFG_PARAM, 80> rows;
  const uint32_t count = GetCfgParam(1, rows.data());
  ASSERT_EQ(count, port(1).part<sim::Parameters>().rows.size());
  const auto depth = std::ranges::find(rows, std::string_view("lun-queue-depth"), &HLK_CFG_PARAM::name);
  ASSERT_NE(depth, rows.end());
  // The position in the table is the number by which SetCfgParam knows the parameter.
  const auto index = static_cast<uint32_t>(depth - rows.begin());

  EXPECT_EQ(SetCfgParam(1, index, 64), 0u);
  // Comes after the valid value on purpose: reading 64 below also proves that the refused one
  // changed nothing.
  EXPECT_EQ(SetCfgParam(1, index, depth->high + 1), 1u);
  // Overwrites rows in place, so depth, an iterator into it, shows the fresh value without another
  // search.
  GetCfgParam(1, rows.data());
  EXPECT_EQ(depth->current, 64u);
  GetCfgParam(0, rows.data());
  EXPECT_EQ(depth->current, 30u);
}

TEST_F(DriverInfo, NodeCountsStayWithinTheTable) {
  // The filler would still be in the last entry if the call wrote just the nodes found. It reads
  // 0, so the unused rest of the table is cleared.
  std::vector<HLK_NODE_INFO> nodes(512, HLK_NODE_INFO{.flags = 0xEEEE});
  ASSERT_EQ(GetNodeInfo(0, nodes.data()), host.fabric.remotePorts.size());
  EXPECT_EQ(sim::fromSnia(nodes[1].wwpn), 0x5002535400000021u);
  EXPECT_EQ(nodes[511].flags, 0);

  // The count in the reply is out of range and has to be held to the 512 entries that the caller's
  // table has.
  driver.after(140, [](const sim::Request& reply) { reply.setWord(12, 0xFFFFFFFF); });
  EXPECT_EQ(GetNodeInfo(0, nodes.data()), 512u);
}

TEST_F(DriverInfo, LinkAndVpdRecordsArriveWholeOrNotAtAll) {
  port(0).part<sim::Link>().loopMembers = {0xEF, 0xE8};
  HLK_LINK_INFO link{};
  ASSERT_EQ(GetLinkInfo(0, &link), 0u);
  EXPECT_EQ(link.a_linkState, 6);
  EXPECT_EQ(link.loopMembers[1], 0xE8);
  HLK_IO_INFO io{};
  ASSERT_EQ(GetIOinfo(0, &io), 0u);
  EXPECT_EQ(io.counters[1], 7000u);

  // The version is input: 9 is refused with 1 and left as it was. With version 1 the missing board
  // 6 gives 3, and board 5, the last one, succeeds.
  HLK_VPD_INFO vpd{.version = 9};
  EXPECT_EQ(GetVPDInfo(5, &vpd), 1u);
  EXPECT_EQ(vpd.version, 9u);
  vpd.version = 1;
  EXPECT_EQ(GetVPDInfo(6, &vpd), 3u);
  ASSERT_EQ(GetVPDInfo(5, &vpd), 0u);
  EXPECT_STREQ(vpd.model, "VKF642");
  EXPECT_STREQ(vpd.channel, "1");
}

TEST_F(DriverInfo, TheSli4CallsRefuseUnsentWhenTheLevelCannotBeTold) {
  uint16_t speed = 0;
  HLK_VMID_MAPPING mapping{};
  HLK_RAS_CONFIG ras{};
  HLK_FCOE_PARAMS params{.version = 1};
  const std::pair<const char*, std::function<uint32_t()>> calls[] = {
      {"authentication", [] { return HLK_PersistAuthConfig(kBrevik); }},
      {"QoS", [&] { return HLK_GetQoSLinkSpeed(kBrevik, &speed); }},
      {"VMID", [&] { return HLK_GetVMidMapping(kBrevik, &mapping); }},
      {"firmware log", [&] { return HLK_GetRasConfig(kBrevik, &ras); }},
      {"FCoE", [&] { return HLK_FCoEGetParams(kBrevik, &params); }},
  };
  // Without a times value the failure lasts through the loop, so the level stays unknown for each
  // of the five calls.
  driver.fail({.callback = 128, .platformResult = 5});
  for (const auto& [name, call] : calls) {
    // Leaves on record just the requests of the call under test. Callback 128 is the failing level
    // query, and nothing specific to the feature may follow it.
    driver.forgetCalls();
    EXPECT_EQ(call(), 1u) << name;
    EXPECT_THAT(driver.callIds(), Each(128)) << name;
  }
}

}  // namespace
}  // namespace test
