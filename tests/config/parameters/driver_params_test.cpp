/*
 * Lists and changes driver parameters on simulated ports and checks which value wins and which
 * ports a change reaches. The lists start from the simulated driver's rows and let the host's
 * module options override the current value. A change is written as name=value with a flags word;
 * its effect is mostly read from the simulated ports directly, so the options text cannot hide
 * what the driver holds.
 */
#include <hbarm/driver_params.h>

#include <thread>

#include "config/parameters/driver_type.h"
#include "config/parameters/parameter_lists.h"
#include "sim/driver/parameters.h"
#include "support/library_test.h"

namespace test {
namespace {

using testing::Pair;

class DriverParams : public LibraryTest {
 protected:
  using Lister = decltype(&LRM_GetDriverParams);

  std::vector<RM_DRIVER_PARAM> rows(uint32_t board, Lister list) {
    std::vector<RM_DRIVER_PARAM> found(80);
    uint32_t count = 80;
    EXPECT_EQ(list(wwpn(board), found.data(), &count), 0u);
    found.resize(count);
    return found;
  }

  uint32_t listed(uint32_t board, std::string_view name, Lister list = LRM_GetDriverParams) {
    for (const RM_DRIVER_PARAM& row : rows(board, list)) {
      if (row.name == name) return row.current;
    }
    // A name that is not listed ends the test here, so it cannot pass for a value of 0.
    throw std::out_of_range(std::string(name));
  }

  sim::Parameter& parameter(uint32_t board, std::string_view name) { return port(board).part<sim::Parameters>()[name]; }

  std::vector<uint32_t> onAllPorts(std::string_view name) {
    std::vector<uint32_t> values;
    for (sim::Port* each : host.ports()) values.push_back(parameter(each->instance, name).value);
    return values;
  }

  static void setHostOptions(const std::string& options) {
    writeFile("/etc/vmware/esx.conf", "/system/uuid = \"1\"\n/vmkernel/module/tmfc/options = \"" + options + "\"\n");
  }
};

TEST_F(DriverParams, EachListHoldsTheRowsOfItsReach) {
  // The fifth number decides the list: without 0x1 a row is left out, 0x4 puts it in the port
  // list, 0x8 in the global one, and with neither of these it is in both. The last number gives
  // the scope: 0 becomes 3, 1 stays 1, 2 becomes 4, 3 becomes 5, and the 9 here becomes 0.
  auto& driverRows = port(kBrevik).part<sim::Parameters>().rows;
  driverRows = {{"unexported", 0, 1, 0, 0, 0xC, 1}, {"neither", 0, 1, 0, 0, 0x1, 0}, {"port", 0, 1, 0, 0, 0x5, 1},
                {"global", 0, 1, 0, 0, 0x9, 2},     {"both", 0, 1, 0, 0, 0xD, 3},    {"hidden", 0, 1, 0, 0, 0x7, 9}};
  const auto scopes = [this](Lister list) {
    std::vector<std::pair<std::string, uint16_t>> found;
    for (const RM_DRIVER_PARAM& row : rows(kBrevik, list)) found.emplace_back(row.name, row.scope);
    return found;
  };
  EXPECT_THAT(scopes(LRM_GetDriverParams),
              ElementsAre(Pair("neither", 3), Pair("port", 1), Pair("both", 5), Pair("hidden", 0)));
  EXPECT_THAT(scopes(LRM_GetDriverParamsGlobal), ElementsAre(Pair("neither", 3), Pair("global", 4), Pair("both", 5)));

  // Four rows qualify and three fit: the call reports the four it needs and fills none.
  RM_DRIVER_PARAM tooFew[3]{};
  uint32_t count = 3;
  EXPECT_EQ(LRM_GetDriverParams(wwpn(kBrevik), tooFew, &count), 191u);
  EXPECT_EQ(count, 4u);
  EXPECT_STREQ(tooFew[0].name, "");
  EXPECT_EQ(LRM_GetDriverParams(kNoSuchPort, tooFew, &count), 5u);
  driverRows.clear();
  EXPECT_EQ(LRM_GetDriverParams(wwpn(kBrevik), tooFew, &count), 164u);
}

TEST_F(DriverParams, TheHostsOptionsOverrideExactlyTheirOwnRow) {
  // The last of two entries for one key wins, 0x10 giving 16, and 010 is octal 8. A tmfc0_ entry
  // shows for port 0 but not for port 1 or in the global list, which takes tmfc_ entries.
  setHostOptions(
      "tmfc0_lun_queue_depth=1 tmfc0_log_verbose=010 tmfc0_log_verbose_extra=7 tmfc_use_msi=1 "
      "tmfc0_lun_queue_depth=0x10");
  EXPECT_EQ(listed(0, "lun-queue-depth"), 16u);
  EXPECT_EQ(listed(1, "lun-queue-depth"), 30u);
  EXPECT_EQ(listed(0, "lun-queue-depth", LRM_GetDriverParamsGlobal), 30u);
  EXPECT_EQ(listed(0, "log-verbose"), 8u);
  EXPECT_EQ(listed(0, "log-verbose-extra"), 7u);
  EXPECT_EQ(listed(3, "use-msi", LRM_GetDriverParamsGlobal), 1u);

  int32_t running = 0;
  // The running value comes from the driver, so it is still 30 although the list shows 16.
  // Underscores may stand for dashes here, but a mere prefix of a name is not found.
  EXPECT_EQ(hbarm::GetDriverParamValue(wwpn(0), "lun_queue_depth", &running), 0u);
  EXPECT_EQ(running, 30);
  EXPECT_EQ(hbarm::GetDriverParamValue(wwpn(0), "lun", &running), 158u);
}

TEST_F(DriverParams, AChangeReachesOnePortOrAll) {
  EXPECT_EQ(LRM_SetDriverParam(wwpn(3), "LUN-Queue-Depth=0x1F", 0), 0u);
  EXPECT_THAT(onAllPorts("lun-queue-depth"), ElementsAre(30, 30, 30, 31, 30, 30));
  EXPECT_EQ(listed(3, "lun-queue-depth"), 31u);

  // Bit 0x2 bars port 1 from changes: the change to all ports passes over it and still succeeds.
  // The number is read past a space and a plus sign and ends before the trailing word, giving 64.
  parameter(1, "lun-queue-depth").flags |= 0x2;
  EXPECT_EQ(LRM_SetDriverParam(wwpn(3), "lun-queue-depth= +64 commands", 2), 0u);
  EXPECT_THAT(onAllPorts("lun-queue-depth"), ElementsAre(64, 30, 64, 64, 64, 64));

  // Port 4 refuses 128 and the change stops there: ports 0, 2 and 3 keep the new value and port 5
  // is not reached.
  parameter(4, "lun-queue-depth").high = 100;
  EXPECT_EQ(LRM_SetDriverParam(wwpn(3), "lun-queue-depth=128", 2), 156u);
  EXPECT_THAT(onAllPorts("lun-queue-depth"), ElementsAre(128, 30, 128, 128, 64, 64));
}

TEST_F(DriverParams, ARefusedChangeNeverReachesTheDriver) {
  // A capital 0X is not read as hexadecimal, since 31 would be in range. 0x without digits gives
  // 21, like a missing equals sign.
  const std::tuple<const char*, uint32_t, uint32_t> cases[] = {
      {"lun_queue_depth=8", 0, 208},    {"debug-hooks=1", 2, 208},       {"poll-tmo=20", 0, 208},
      {"poll-tmo=20", 2, 208},          {"lun-queue-depth=513", 0, 156}, {"lun-queue-depth=-1", 0, 156},
      {"lun-queue-depth=0X1F", 0, 156}, {"lun-queue-depth=0x", 0, 21},   {"lun-queue-depth", 0, 21},
      {"hba-queue-depth=64", 0, 157},   {"use-msi=1", 2, 157},           {"hba-queue-depth=64", 1, 0}};
  for (const auto& [change, flags, status] : cases) {
    EXPECT_EQ(LRM_SetDriverParam(wwpn(kBrevik), change, flags), status) << change;
  }
  EXPECT_THAT(driver.calls(125), IsEmpty());

  // A default outside the range passes the range check, whatever the driver then says.
  parameter(kBrevik, "lun-queue-depth").defaultValue = 0;
  EXPECT_EQ(LRM_SetDriverParam(wwpn(kBrevik), "lun-queue-depth=0", 0), 163u);
  EXPECT_THAT(driver.calls(125), SizeIs(1));
}

TEST_F(DriverParams, EverySettingGoesBackToItsDefault) {
  for (const uint32_t board : {kUlmar, kBrevik, kFennix}) {
    for (const RM_DRIVER_PARAM& row : rows(board, LRM_GetDriverParams)) {
      // A hidden row is listed, but no agent may change it.
      if ((row.flags & 0x2) != 0) continue;
      const std::string change = std::string(row.name) + "=" + std::to_string(row.defaultValue);
      const uint32_t status = LRM_SetDriverParam(wwpn(board), change.c_str(), 0);
      EXPECT_THAT(status, testing::AnyOf(0u, 157u)) << change << " on board " << board;
      if (status == 0) {
        EXPECT_EQ(parameter(board, row.name).value, row.defaultValue) << change;
      }
    }
  }
}

TEST_F(DriverParams, OnlyOnePortOfAnAdapterMayCollectTheFirmwareLog) {
  // Ports 0 to 3 share the first adapter; ports 4 and 5 belong to the second.
  sim::AdapterModel fourPorts = sim::fennix();
  fourPorts.portCount = 4;
  useOnly(fourPorts);
  host.add(sim::fennix());
  restart();
  // A size of 0 for port 1 in the options does not count as collecting, so port 2 may start.
  setHostOptions("tmfc1_ras_fwlog_buffsize=0");
  ASSERT_EQ(LRM_SetDriverParam(wwpn(2), "ras-fwlog-buffsize=2", 0), 0u);
  EXPECT_EQ(LRM_SetDriverParam(wwpn(0), "ras-fwlog-buffsize=1", 0), 161u);
  EXPECT_EQ(LRM_SetDriverParam(wwpn(0), "RAS-FWLOG-BUFFSIZE=1", 0), 161u);
  EXPECT_EQ(LRM_SetDriverParam(wwpn(2), "ras-fwlog-buffsize=3", 0), 0u);
  EXPECT_EQ(LRM_SetDriverParam(wwpn(4), "ras-fwlog-buffsize=1", 0), 0u);
  EXPECT_THAT(onAllPorts("ras-fwlog-buffsize"), ElementsAre(0, 0, 3, 0, 1, 0));
}

TEST_F(DriverParams, TheDriversTypeFollowsItsMajorVersion) {
  // 13 is not simply the answer from 11 upwards: the bare 12 gives 7.
  for (const auto& [version, expected] : {std::pair("11.4.204.8", 13u), {"7.2.0", 7u}, {"12", 7u}}) {
    driver.version = version;
    uint32_t type = 0;
    EXPECT_EQ(hbarm::GetDriverType(wwpn(kUlmar), 0, &type), 0u);
    EXPECT_EQ(type, expected) << version;
  }
}

TEST_F(DriverParams, ThreadsNeverSeeEachOthersRows) {
  parameter(kFennix, "lun-queue-depth").value = 77;
  const auto keepListing = [this](uint32_t board, uint32_t depth) {
    for (int round = 0; round < 20; ++round) EXPECT_EQ(listed(board, "lun-queue-depth"), depth);
  };
  // Joined at the end of the scope, so its checks finish while the fixture still lives. The boards
  // differ in depth, 77 against 30, so that rows mixed up between the threads would show.
  const std::jthread other(keepListing, kFennix, 77);
  keepListing(kBrevik, 30);
}

}  // namespace
}  // namespace test
