/*
 * Sets something through the library, reads it back and then breaks a condition to see which
 * result code comes out, for OAS rules, FCP priorities, virtual machine tags and authentication.
 * Several getters are called twice in a row: with too small a count the first call returns 7 and
 * leaves the needed count in the list, and the second then succeeds. The simulated services on
 * each port hold the state between the calls.
 */
#include <hlk/auth.h>
#include <hlk/oas.h>
#include <hlk/qos.h>
#include <hlk/vmid.h>

#include "base/list_buffer.h"
#include "sim/services/auth.h"
#include "sim/services/fcoe.h"
#include "sim/services/oas.h"
#include "sim/services/priorities.h"
#include "support/boards_test.h"
#include "support/host_files.h"

namespace test {
namespace {

using hlk::ListBuffer;

class Services : public BoardsTest {
 protected:
  std::string lastRule() { return driver.calls(4119).back().buffer(0).text(0, 6656); }

  // Read while the fixture is being built, so BoardsTest must have its boards in place by the end
  // of its own constructor.
  const HBA_WWN own = nameOf(port(kBrevik));
  const HBA_WWN array = sim::toSnia(0x5002535400000011);
  const HBA_WWN stranger = sim::toSnia(0x5002535400000099);
};

TEST_F(Services, AnOasRuleShowsInTheList) {
  HLK_OAS_RULE rule{.state = 1, .priority = 127, .lun = 5};
  ASSERT_EQ(HLK_SetOASLunV2(kBrevik, &own, &array, 0, &rule), 0u);
  // The text is state 01, the port's name, the target's name, the LUN in 16 digits and the
  // priority, 127 as 7f.
  EXPECT_EQ(lastRule(), "01100002564b000200500253540000001100000000000000057f");

  ListBuffer<HLK_OAS_LUN_LIST, HLK_OAS_LUN_ENTRY> list(3);
  ASSERT_EQ(HLK_GetOASLunList(kBrevik, &own, &array, 0, list.get()), 7u);
  ASSERT_EQ(HLK_GetOASLunList(kBrevik, &own, &array, 0, list.get()), 0u);
  // LUN 5 stands here twice, first in SCSI byte order as 0, 5 and then as a little-endian number;
  // the last byte is the priority.
  EXPECT_THAT(sim::Memory(&list->entries[2], 40).bytes(0, 19),
              ElementsAre(0, 5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 1, 127));
  EXPECT_EQ(list->entries[1].enabled, 0);
  EXPECT_EQ(HLK_GetOASLunList(kBrevik, &own, &stranger, 0, list.get()), 5u);
  EXPECT_EQ(HLK_GetOASLunList(kBrevik, &stranger, &array, 0, list.get()), 15u);

  // Switching off what is off is no failure.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(HLK_SetOASLun(kBrevik, &own, &array, 5, 0, 0), 0u);
  // HLK_SetOASLun has no priority to give, so the two digits at the end are missing.
  EXPECT_EQ(lastRule(), "00100002564b00020050025354000000110000000000000005");
}

TEST_F(Services, AnOasRuleIsCheckedBeforeAndAfterItIsSent) {
  sim::Oas& oas = port(kBrevik).part<sim::Oas>();
  EXPECT_EQ(HLK_SetOASLun(kBrevik, &own, &stranger, 1, 0, 1), 18u);
  EXPECT_EQ(HLK_SetOASLun(kBrevik, &stranger, &array, 1, 0, 1), 17u);
  // Both calls failed, yet both rules arrived at the board: an unknown name is noticed only after
  // the send.
  EXPECT_THAT(oas.enabled, SizeIs(2));

  HLK_OAS_RULE rule{.state = 1, .priority = 128};
  EXPECT_EQ(HLK_SetOASLunV2(kBrevik, &own, &array, 0, &rule), 1u);
  EXPECT_EQ(HLK_SetOASLun(kBrevik, &own, &array, 1, 0, 2), 1u);
  EXPECT_EQ(HLK_SetOASLun(kUlmar, &own, &array, 1, 0, 1), 32u);
  rule.priority = 1;
  oas.version = -1;
  EXPECT_EQ(HLK_SetOASLunV2(kBrevik, &own, &array, 0, &rule), 4u);
  // Still the two sends from above, so the four refusals in between never got as far as this
  // callback.
  EXPECT_THAT(driver.calls(4119), SizeIs(2));
  EXPECT_EQ(HLK_SetOASLun(kBrevik, &own, &array, 1, 0, 1), 0u);
  oas.switchedOn = false;
  EXPECT_EQ(HLK_SetOASLun(kBrevik, &own, &array, 1, 0, 1), 33u);
}

TEST_F(Services, APriorityListReadsBackInClassOrder) {
  ListBuffer<HLK_FCP_PRIORITY_LIST, HLK_FCP_PRIORITY_ENTRY> list(6);
  // Entry by entry, how many bytes of which key are 0xFF.
  const std::pair<size_t, size_t> kWildcards[] = {{0, 0}, {8, 3}, {8, 0}, {7, 0}, {8, 1}, {8, 2}};
  for (const auto& [size, key] : kWildcards) {
    HLK_FCP_PRIORITY_ENTRY& entry = list->entries[list->count];
    std::fill_n(entry.keys[key], size, 0xFF);
    entry.value = list->count++;
  }
  ASSERT_EQ(HLK_QoSSetConfig(0, list.get()), 0u);

  ListBuffer<HLK_FCP_PRIORITY_LIST, HLK_FCP_PRIORITY_ENTRY> read(6);
  ASSERT_EQ(HLK_QoSGetConfig(0, read.get()), 7u);
  ASSERT_EQ(HLK_QoSGetConfig(0, read.get()), 0u);
  std::vector<uint32_t> order;
  for (const auto& entry : std::span(read->entries, read->count)) order.push_back(entry.value);
  // Keys that are wholly 0xFF move an entry back, furthest for key 0: entry 1 (key 3), 5 (key 2),
  // 4 (key 1), 2 (key 0). Entry 3 has only seven such bytes, so it stands in front with entry 0,
  // which has none.
  EXPECT_THAT(order, ElementsAre(3, 0, 1, 5, 4, 2));
  list->count = 999;
  EXPECT_EQ(HLK_QoSSetConfig(0, list.get()), 1u);
  EXPECT_EQ(HLK_QoSGetConfig(0, list.get()), 1u);

  uint32_t flag = 0;
  EXPECT_EQ(HLK_QoSSetGlobalFlag(0, 3), 0u);
  EXPECT_EQ(HLK_QoSGetGlobalFlag(0, &flag), 0u);
  EXPECT_EQ(flag, 3u);
  driver.fail({.callback = 174, .times = 1});
  EXPECT_EQ(HLK_QoSGetGlobalFlag(0, &flag), 1u);
  EXPECT_EQ(flag, 3u);
  driver.fail({.callback = 175, .times = 1});
  EXPECT_EQ(HLK_QoSSetGlobalFlag(0, 4), 1u);
  // The speed is the low 16 bits of the driver's value divided by ten: 0x1000A gives 10 / 10 = 1.
  // Zero is reported as 0xFFFF.
  for (const auto& [driverValue, expected] : {std::pair(0u, 0xFFFF), {10000u, 1000}, {0x1000Au, 1}}) {
    uint16_t speed = 0;
    port(kBrevik).part<sim::FcoeLink>().logicalSpeed = driverValue;
    EXPECT_EQ(HLK_GetQoSLinkSpeed(kBrevik, &speed), 0u);
    EXPECT_EQ(speed, expected);
  }
}

TEST_F(Services, ATaggedMachineReadsBack) {
  const auto mapping = std::make_unique<HLK_VMID_MAPPING>(HLK_VMID_MAPPING{.version = 1, .count = 1});
  mapping->entries[0] = {.identifier = "vm-7", .priority = 12, .operation = 1};
  ASSERT_EQ(HLK_UpdateVMidMapping(kFennix, mapping.get()), 0u);
  *mapping = {.version = 1};
  // The count is back at zero here, so the first call can only tell the size.
  ASSERT_EQ(HLK_GetVMidMapping(kFennix, mapping.get()), 7u);
  ASSERT_EQ(HLK_GetVMidMapping(kFennix, mapping.get()), 0u);
  EXPECT_EQ(mapping->entries[0].priority, 12);

  sim::Vmid& vmid = port(kFennix).part<sim::Vmid>();
  vmid.ranges = {{1, 2, 3, 4}};
  HLK_QFPA_PRIORITY_LIST ranges{.version = 1, .numberOfEntries = 85};
  EXPECT_EQ(HLK_GetQFPAPriorityList(kFennix, &ranges), 0u);
  EXPECT_EQ(ranges.entries[0].end, 4);
  EXPECT_EQ(HLK_GetQFPAPriorityList(kUlmar, &ranges), 2u);
  vmid.supported = false;
  EXPECT_EQ(HLK_GetQFPAPriorityList(kFennix, &ranges), 9u);
}

TEST_F(Services, AnAuthenticationEntryIsSetReadAndDeletedAndItsSecretNeverLogged) {
  // The log level has to be in place before discover() runs, ahead of the calls whose log lines
  // are checked.
  writeFile("/scratch/libhlk.conf", "LogLevel ff");
  discover();
  HLK_AUTH_CONFIG config{.version = 1, .count = 1, .entries = {{own, array, 45}}};
  ASSERT_EQ(HLK_SetAuthConfigV2(kBrevik, &config), 0u);
  const HLK_AUTH_PASSWORD password{own, array, {10, 1, "swordfish!"}};
  ASSERT_EQ(HLK_SetAuthPasswordV2(kBrevik, &password), 0u);
  HLK_AUTH_PASSWORD readBack{own, array};
  EXPECT_EQ(HLK_GetAuthPasswordV2(kBrevik, &readBack, 0), 0u);
  EXPECT_EQ(readBack.local.bytes[9], '!');

  HLK_AUTH_STATUS status{own, array};
  EXPECT_EQ(HLK_InitiateAuthentication(kBrevik, own, array), 0u);
  EXPECT_EQ(HLK_GetAuthStatus(kBrevik, &status), 0u);
  EXPECT_EQ(status.authenticated, 3);
  config = {.version = 1, .count = 16};
  ASSERT_EQ(HLK_GetAuthConfigV2(kBrevik, array, &config, 0), 0u);
  EXPECT_EQ(config.entries[0].timeout, 45);

  // A reference, so the checks below see each change that persisting and deleting make.
  const auto& persisted = port(kBrevik).adapter.part<sim::Authentication>().persisted;
  EXPECT_EQ(HLK_PersistAuthConfig(kBrevik), 0u);
  EXPECT_TRUE(persisted);
  EXPECT_EQ(HLK_DeleteAuthConfigObject(kBrevik), 0u);
  EXPECT_FALSE(persisted);
  EXPECT_EQ(HLK_DeleteAuthConfigV2(kBrevik, nullptr, 1), 0u);
  EXPECT_EQ(HLK_GetAuthConfigV2(kBrevik, array, &config, 0), 0x8001u);
  EXPECT_EQ(HLK_SetAuthConfigV2(kUlmar, &config), 0x8009u);

  const std::string log = readFile("/scratch/log/libhlk.log");
  // Finding the command in the log first shows that the call was logged, so the missing secret is
  // not down to an empty file.
  EXPECT_THAT(log, ContainsRegex("HLK_SetAuthPasswordV2: +[0-9]+ cmd ok: +TMFC_MGMT_SET_AUTH_PASSWD_V2"));
  EXPECT_THAT(log, Not(HasSubstr("swordfish")));
}

}  // namespace
}  // namespace test
