#include "api/targets/bindings.h"

#include <cerrno>
#include <filesystem>

#include "base/list_buffer.h"
#include "sim/driver/attributes.h"
#include "sim/driver/parameters.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/traffic/targets.h"
#include "support/library_test.h"

namespace test {
namespace {

class Bindings : public LibraryTest {
 protected:
  void TearDown() override { EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u); }

  HBA_FCPBINDING2* withCount(uint32_t count) {
    list->NumberOfEntries = count;
    return list.get();
  }
  HBA_FCPBINDING2* request(uint32_t scsiTarget) {
    entries[0] = {.type = 2, .ScsiId = {.ScsiTargetNumber = scsiTarget}, .FcpId = {.PortWWN = sim::toSnia(0x51)}};
    entries[0].LUID.buffer[0] = 'x';
    return withCount(1);
  }
  template <class Field>
  std::vector<std::invoke_result_t<Field, const HBA_FCPBINDINGENTRY2&>> column(Field field) {
    std::vector<std::invoke_result_t<Field, const HBA_FCPBINDINGENTRY2&>> values;
    for (const auto& entry : entries.first(list->NumberOfEntries)) values.push_back(field(entry));
    return values;
  }
  auto states() {
    return column([](const auto& entry) { return entry.status; });
  }
  auto types() {
    return column([](const auto& entry) { return entry.type; });
  }
  auto names() {
    return column([](const auto& entry) { return std::string(entry.ScsiId.OSDeviceName); });
  }

  const HBA_NAME own = wwpn(kBrevik);
  hlk::ListBuffer<HBA_FCPBINDING2, HBA_FCPBINDINGENTRY2> list{16};
  const std::span<HBA_FCPBINDINGENTRY2> entries{list->entry, 16};
};

TEST_F(Bindings, AStoredBindingReadsBackUntilItIsRemoved) {
  ASSERT_EQ(LRM_SetPersistentBinding(own, 1, request(7)), 0u);
  EXPECT_THAT(states(), ElementsAre(0));
  ASSERT_EQ(LRM_SetPersistentBinding(own, 1, request(7)), 0u);
  EXPECT_THAT(states(), ElementsAre(20));
  ASSERT_EQ(LRM_SetPersistentBinding(own, 1, request(8)), 0u);

  ASSERT_EQ(LRM_GetPersistentBinding(own, 0, withCount(0)), 7u);
  ASSERT_EQ(LRM_GetPersistentBinding(own, 0, list.get()), 0u);
  EXPECT_EQ(entries[1].ScsiId.ScsiTargetNumber, 8u);
  EXPECT_EQ(sim::fromSnia(entries[1].FcpId.PortWWN), 0x51u);
  EXPECT_EQ(entries[1].LUID.buffer[0], 0);

  for (const uint32_t status : {0, 26}) {
    EXPECT_EQ(LRM_RemovePersistentBinding(own, request(7)), 0u);
    EXPECT_THAT(states(), ElementsAre(status));
  }
  EXPECT_EQ(LRM_RemoveAllPersistentBindings(own), 0u);
  EXPECT_EQ(LRM_GetPersistentBinding(own, 0, withCount(0)), 0u);
  uint32_t capability = 0;
  EXPECT_EQ(LRM_GetBindingCapability(own, &capability), 0u);
  EXPECT_EQ(capability, 0x1007u);
}

TEST_F(Bindings, TheTwoPassesShareOneResult) {
  errno = EBUSY;
  request(1);
  entries[1].type = 8;
  EXPECT_EQ(LRM_SetPersistentBinding(own, 2, withCount(2)), 0u);
  EXPECT_THAT(states(), ElementsAre(228, 225));
  EXPECT_EQ(LRM_SetPersistentBinding(own, 3, request(1)), 0u);
  EXPECT_THAT(states(), ElementsAre(228));

  const struct { uint32_t mode, stored, result; } kCases[] = {{1, 1, 228}, {3, 1, 0}, {1, 9, 9}, {3, 9, 9}, {0, 1, 0}};
  for (const auto& row : kCases) {
    sim::vendorLibrary().fail("HBA_SetPersistentBindingV2", row.stored);
    EXPECT_EQ(LRM_SetPersistentBinding(own, row.mode, request(2)), row.result);
  }
  EXPECT_EQ(LRM_SetPersistentBinding(kNoSuchPort, 2, request(2)), 228u);
  EXPECT_EQ(LRM_SetPersistentBinding(kNoSuchPort, 3, request(2)), 5u);
}

TEST_F(Bindings, TheDriversOwnAreThoseThatItDidNotMapAutomatically) {
  auto& rows = port(kBrevik).part<sim::Bindings>().rows;
  for (const uint32_t method : {1, 2, 3, 4}) rows.push_back({method, 10 + method, 0xEF, 0x20, 0x21, 0x04});
  ASSERT_EQ(LRM_GetPersistentBinding(own, 1, withCount(1)), 7u);
  ASSERT_EQ(LRM_GetPersistentBinding(own, 1, list.get()), 0u);
  EXPECT_THAT(types(), ElementsAre(4, 2, 1, 0x20));
  EXPECT_EQ(sim::fromSnia(entries[0].FcpId.NodeWWN), 0x20u);
  EXPECT_EQ(entries[3].FcpId.FcId, 0xEFu);
  EXPECT_EQ(entries[3].ScsiId.ScsiTargetNumber, 14u);

  RM_BINDING_RANGES ranges{.highestBus = 9};
  EXPECT_EQ(LRM_GetRangeValue(own, &ranges), 0u);
  EXPECT_EQ(ranges.highestBus, 0u);
  EXPECT_EQ(ranges.highestTarget, 254u);
}

TEST_F(Bindings, NodesAreListedByKindWithStateAndName) {
  auto& rows = port(kBrevik).part<sim::Bindings>().rows;
  rows.push_back({.method = 1, .scsiTarget = 3, .fcId = 0x030100, .flags = 0x84});
  rows.push_back({.scsiTarget = 4, .fcId = 0x030200, .flags = 0x38});
  rows.insert(rows.end(), 5, {.fcId = 0x030300, .flags = 0x85});
  host.part<sim::DeviceNaming>().bySysfsPath = true;
  writeFile("/sys/class/fc_remote_ports/rport-4:0-9/device/target4:0:1/uevent", "");

  ASSERT_EQ(LRM_GetAllNodeInfo(own, withCount(4)), 7u);
  EXPECT_EQ(list->NumberOfEntries, 9u);
  rows.resize(7);
  ASSERT_EQ(LRM_GetAllNodeInfoV2(own, 3, withCount(16)), 0u);
  EXPECT_THAT(types(), ElementsAre(2, 2, 2, 1, 8));
  EXPECT_THAT(states(), ElementsAre(0x23, 0x23, 0x23, 0x53, 0x2D));
  const std::string base = "/sys/class/scsi_host/host4";
  EXPECT_THAT(names(), ElementsAre(base + "/device/target4:0:0", base + "/device/rport-4:0-9",
                                   base + "/device/target4:0:2", "Not Available", base));
  ASSERT_EQ(LRM_GetAllNodeInfoV2(own, 2, withCount(16)), 0u);
  EXPECT_EQ(list->NumberOfEntries, 1u);
  EXPECT_EQ(sim::Memory(&entries[0], 568).u8(564), 1);
  EXPECT_EQ(LRM_GetAllNodeInfoV2(own, 4, withCount(16)), 4u);

  host.part<sim::DeviceNaming>().bySysfsPath = false;
  EXPECT_EQ(LRM_GetAllNodeInfoV2(wwpn(kUlmar), 2, withCount(16)), 251u);
  ASSERT_EQ(LRM_GetAllNodeInfo(wwpn(kUlmar), withCount(16)), 0u);
  EXPECT_THAT(names(), ElementsAre("vmhba20,0", "vmhba20,1", "vmhba20,2"));
}

TEST_F(Bindings, SupportIsReadFromTheDriversParameters) {
  auto& parameters = port(kBrevik).part<sim::Parameters>();
  uint32_t support = 1;
  EXPECT_EQ(LRM_GetBindingSupport(own, 1, &support), 0u);
  EXPECT_EQ(support, 0x1002u);
  parameters["automap"].value = 0;
  parameters["fcp-bind-method"].value = 1;
  EXPECT_EQ(LRM_GetBindingSupport(own, 1, &support), 0u);
  EXPECT_EQ(support, 0x4u);
  parameters.remove("fcp-bind-method");
  EXPECT_EQ(LRM_GetBindingSupport(own, 1, &support), 158u);
  EXPECT_EQ(LRM_GetBindingSupport(own, 0, &support), 2u);
}

class BindingFile : public Bindings {
 protected:
  void SetUp() override {
    Bindings::SetUp();
    driver.version = "7.4.0.1";
    writeFile(kPath, kOriginal);
    std::filesystem::remove("/etc/tmfc.conf");
    std::filesystem::create_symlink("drivers/tmfc", "/etc/tmfc.conf");
  }

  const std::string kPath = "/etc/drivers/tmfc";
  const std::string kUntouched = "# " + std::string(130, '-') + " tmfc2_automap = 0\nint tmfc3_automap = 0;\n";
  const std::string kOriginal = kUntouched + "tmfc2_automap=0\ntmfc2_fcp_bind_method=1\n";
};

TEST_F(BindingFile, TwoLinesAreRewrittenAndTheOldFileKept) {
  ASSERT_EQ(LRM_SetBindingSupport(own, 0x1001), 0u);
  EXPECT_EQ(readFile("/etc/tmfc.conf"), kUntouched + "int tmfc2_automap = 1;\nint tmfc2_fcp_bind_method = 3;\n");
  EXPECT_EQ(readFile(kPath + ".old"), kOriginal);
  ASSERT_EQ(LRM_SetBindingSupport(own, 0), 0u);
  EXPECT_EQ(readFile(kPath), kUntouched + "int tmfc2_automap = 0;\nint tmfc2_fcp_bind_method = 3;\n");

  EXPECT_EQ(LRM_SetBindingSupport(own, 0x8), 4u);
  EXPECT_EQ(LRM_SetBindingSupport(wwpn(3), 0x1002), 1u);
  EXPECT_THAT(readFile(kPath), HasSubstr("int tmfc3_automap = 1;"));
  driver.version = "12.8.340.9";
  EXPECT_EQ(LRM_SetBindingSupport(own, 0x8), 0u);
}

TEST_F(BindingFile, AFailedRenameOrWriteLeavesTheFileInPlace) {
  writeFile(kPath + ".old/in-the-way", "");
  EXPECT_EQ(LRM_SetBindingSupport(own, 0x1002), 1u);
  EXPECT_THAT(filesIn("/etc/drivers"), ElementsAre("tmfc", "tmfc.lock", "tmfc.old", "tmfc.old.lock"));
  makeReadOnly("/etc/drivers");
  EXPECT_EQ(LRM_SetBindingSupport(own, 0x1002), 1u);
  EXPECT_EQ(readFile(kPath), kOriginal);
}

TEST_F(Bindings, TheByteOrderCopyReversesNumbersButNotNames) {
  request(0x01020304);
  entries[0].FcpId.FcpLun = 0x0500;
  hbarm::SwapBindingData(&entries[1], &entries[0], 2 * 568 - 1);
  const sim::Memory copy(&entries[1], 568);
  EXPECT_EQ(copy.be32(264), 0x01020304u);
  EXPECT_EQ(copy.wwn(284), 0x51u);
  EXPECT_EQ(copy.be64(296), 0x0500u);
  EXPECT_EQ(entries[2].type, 0u);

  // Two entries that fill the length exactly: the second is swapped too.
  entries[1] = entries[0];
  hbarm::SwapBindingData(&entries[2], &entries[0], 2 * 568);
  for (const size_t copied : {2, 3}) EXPECT_EQ(sim::Memory(&entries[copied], 568).be32(264), 0x01020304u) << copied;
}

}  // namespace
}  // namespace test
