#include <hbarm/oas.h>
#include <hbarm/targets.h>

#include "base/list_buffer.h"
#include "sim/hbaapi/vendor_library.h"
#include "sim/services/oas.h"
#include "sim/traffic/scsi.h"
#include "support/attribute_lists.h"
#include "support/library_test.h"
#include "support/test_time.h"

namespace test {
namespace {

using hlk::ListBuffer;
using sim::Data;
using sim::Memory;

constexpr sim::Wwn kArray = 0x5002535400000011;
constexpr sim::Wwn kLargeArray = 0x5002535400000021;
constexpr sim::Wwn kTape = 0x5002535400000031;
constexpr uint64_t kLun5 = 0x0500;

template <sim::Wwn kTarget, uint64_t kLun>
RM_STATUS lunAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  return LRM_GetLunAttributes(wwpn, sim::toSnia(kTarget), kLun, list, size);
}

class Luns : public LibraryTest {
 protected:
  void TearDown() override { EXPECT_EQ(sim::vendorLibrary().openHandles(), 0u); }
  void drawAttention(uint32_t lun, size_t times) { host.part<sim::Storage>().unitAttentions[{kArray, lun}] = times; }
  size_t mappingReads() { return sim::vendorLibrary().calls("HBA_GetFcpTargetMapping"); }

  const HBA_NAME own = wwpn(kBrevik);
  const HBA_NAME array = sim::toSnia(kArray);
  Data data = Data(256, 0xEE);
  Data sense = Data(18);
};

TEST_F(Luns, AMappingTellsItsSizeThenItsEntries) {
  ListBuffer<HBA_FCPTARGETMAPPING, HBA_FCPSCSIENTRY> mapping(5);
  ASSERT_EQ(LRM_GetFcpTargetMapping(own, mapping.get()), 7u);
  ASSERT_EQ(mapping->NumberOfEntries, 5u);
  ASSERT_EQ(LRM_GetFcpTargetMapping(own, mapping.get()), 0u);
  const Memory entry = Memory(mapping.get(), 8 + 5 * 304).from(8 + 2 * 304);
  EXPECT_EQ(entry.text(0, 256), "vmhba4:C0:T0:L5");
  EXPECT_EQ(entry.wwn(284), kArray);
  EXPECT_EQ(entry.le64(296), kLun5);
  EXPECT_EQ(LRM_GetFcpTargetMapping(own, nullptr), 186u);
  EXPECT_EQ(LRM_GetFcpTargetMapping(kNoSuchPort, mapping.get()), 5u);
}

TEST_F(Luns, ReportLunsGivesTheWholeListOrOnlyItsLength) {
  ASSERT_EQ(LRM_ScsiReportLUNs(own, array, data.data(), 31, sense.data(), 18), 0u);
  EXPECT_THAT(Memory(data).bytes(0, 5), ElementsAre(0, 0, 0, 24, 0xEE));
  ASSERT_EQ(LRM_ScsiReportLUNs(own, array, data.data(), 256, sense.data(), 18), 0u);
  EXPECT_THAT(Memory(data).bytes(24, 9), ElementsAre(0, 5, 0, 0, 0, 0, 0, 0, 0xEE));
  EXPECT_EQ(LRM_ScsiReportLUNs(own, array, data.data(), 256, sense.data(), 17), 191u);
  EXPECT_EQ(LRM_ScsiReportLUNs(own, array, nullptr, 256, sense.data(), 18), 186u);
  host.fabric.byWwpn(kArray)->luns.resize(2048);
  EXPECT_EQ(LRM_ScsiReportLUNs(own, array, data.data(), 256, sense.data(), 18), 1u);
}

TEST_F(Luns, DirectAndVirtualQueriesAgreeAndReportACheckCondition) {
  using Query = std::function<RM_STATUS()>;
  const HBA_NAME vport = sim::toSnia(0x2001000000000001);
  const struct {
    Query direct, viaVirtualPort;
    uint32_t lun;
    size_t compared;
  } kCases[] = {
      {[&] { return LRM_ScsiInquiry(own, array, kLun5, data.data(), 256, sense.data(), 18); },
       [&] { return LRM_VpScsiInquiry(own, array, vport, kLun5, data.data(), 256, sense.data(), 18); }, 5, 36},
      {[&] { return LRM_ScsiReadCapacity(own, array, kLun5, data.data(), 16, sense.data(), 18); },
       [&] { return LRM_VpScsiReadCapacity(own, array, vport, kLun5, data.data(), 16, sense.data(), 18); }, 5, 8},
      {[&] { return LRM_ScsiReportLUNs(own, array, data.data(), 256, sense.data(), 18); },
       [&] { return LRM_VpScsiReportLUNs(own, array, vport, data.data(), 256, sense.data(), 18); }, 0, 32}};
  for (const auto& row : kCases) {
    std::vector<Data> answers;
    for (const Query& query : {row.direct, row.viaVirtualPort}) {
      std::ranges::fill(sense, 0);
      drawAttention(row.lun, 2);
      EXPECT_EQ(query(), 187u);
      EXPECT_EQ(sense[12], 0x29);
      drawAttention(row.lun, 0);
      std::ranges::fill(data, 0xEE);
      EXPECT_EQ(query(), 0u);
      answers.push_back(Memory(data).bytes(0, row.compared));
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_THAT(answers[0], Not(Contains(0xEE)));
  }
  drawAttention(5, 1);
  EXPECT_EQ(kCases[1].viaVirtualPort(), 0u);
  EXPECT_EQ(Memory(data).be32(0), 0x3FFFFFu);
  EXPECT_EQ(LRM_VpScsiInquiry(kNoSuchPort, array, vport, 0, data.data(), 256, sense.data(), 18), 3u);
}

TEST_F(Luns, AttributesGiveNameAndCapacityOfDisksOnly) {
  drawAttention(5, 1);
  Attributes small(lunAttributes<kArray, kLun5>, own);
  EXPECT_THAT(small.tags, ElementsAre(0x601, 0x603, 0x602, 0x604, 0x605));
  EXPECT_EQ(small.text(0x603), "vmhba4:C0:T0:L5");
  EXPECT_EQ(small.u32(0x604), 512u);
  EXPECT_EQ(small.u64(0x605), 0x3FFFFFu);
  EXPECT_EQ(Attributes(lunAttributes<kLargeArray, 0>, own).u64(0x605), 0x17FFFFFFFu);
  EXPECT_THAT(Attributes(lunAttributes<kTape, 0>, own).tags, ElementsAre(0x601, 0x603));
  EXPECT_EQ(Attributes(lunAttributes<kArray, 0>, own, 290).status, 1u);

  driver.fail({.callback = 145});
  ASSERT_EQ(LRM_ScsiReadCapacity(own, sim::toSnia(kLargeArray), 0, data.data(), 16, sense.data(), 18), 0u);
  EXPECT_EQ(Memory(data).be64(0), 0xFFFFFFFF00000200u);
  EXPECT_EQ(Memory(data).be64(8), 0u);
}

TEST_F(Luns, DeviceNamesAreCachedForFiveMinutesOrUntilAMiss) {
  for (uint32_t lun = 10; lun < 50; ++lun) host.fabric.byWwpn(kTape)->luns.push_back({lun});
  const auto hasName = [this](Attributes::Getter get) { return Attributes(get, own).has(0x603); };
  EXPECT_TRUE(hasName(lunAttributes<kTape, 0x3100>));
  EXPECT_TRUE(hasName(lunAttributes<kArray, 0>));
  EXPECT_EQ(mappingReads(), 2u);
  advanceClock(301s);
  EXPECT_TRUE(hasName(lunAttributes<kArray, 0>));
  EXPECT_EQ(mappingReads(), 4u);
  host.fabric.byWwpn(kArray)->luns.push_back({9});
  EXPECT_TRUE(hasName(lunAttributes<kArray, 0x0900>));

  driver.version = "7.4.0.1";
  advanceClock(301s);
  EXPECT_FALSE(hasName(lunAttributes<kArray, 0>));
}

TEST_F(Luns, ADeviceNameIsKeptForFiveMinutesThatPassWhateverTheClockIsSetTo) {
  const auto name = [this] { return Attributes(lunAttributes<kArray, 0>, own).text(0x603); };
  std::string before = "vmhba4:C0:T0:L0";
  EXPECT_EQ(name(), before);
  const struct {
    std::chrono::hours step;
    const char* after;
  } kSteps[] = {{-1h, "vmhba4:C0:T2:L0"}, {1h, "vmhba4:C0:T1:L0"}};
  for (const auto& [step, after] : kSteps) {
    SCOPED_TRACE(step.count());
    // The host numbers its targets anew.
    auto& targets = host.fabric.remotePorts;
    std::rotate(targets.begin(), targets.begin() + 1, targets.end());
    stepWallClock(step);
    advanceClock(299s);
    EXPECT_EQ(name(), before);
    advanceClock(1s);
    EXPECT_EQ(name(), after);
    before = after;
  }
}

class OasLuns : public Luns {
 protected:
  auto& enabled() { return port(kBrevik).part<sim::Oas>().enabled; }
  RM_STATUS setState(uint32_t lun, uint32_t state, uint32_t selector) {
    return LRM_SetOASLunState(own, own, array, lun, state, selector);
  }
  RM_STATUS setInfo(uint32_t lun, uint32_t state, uint32_t selector) {
    const RM_OAS_LUN_INFO info{.priority = 42, .lun = lun, .state = state};
    return LRM_SetOASLunInfo(own, own, array, selector, &info);
  }
};

TEST_F(OasLuns, ALunTurnedOnShowsInBothListsUntilEveryLunIsTurnedOff) {
  ASSERT_EQ(setInfo(5, 1, 0), 0u);
  auto* const first = reinterpret_cast<RM_OAS_LUN_LIST*>(data.data());
  first->count = 2;
  ASSERT_EQ(LRM_GetOASLunList(own, own, array, 0, first), 7u);
  EXPECT_EQ(data[4], 0xEE);
  ASSERT_EQ(LRM_GetOASLunList(own, own, array, 0, first), 0u);
  EXPECT_THAT(Memory(data).bytes(4 + 2 * 36, 19),
              ElementsAre(0, 5, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0xEE));
  ListBuffer<RM_OAS_LUN_LIST_V2, RM_OAS_LUN_ENTRY_V2> second(3);
  second->count = 3;
  ASSERT_EQ(LRM_GetOASLunListV2(own, own, array, 0, second.get()), 0u);
  EXPECT_EQ(second->entries[2].priority, 42);

  EXPECT_EQ(setState(1, 1, 2), 0u);
  EXPECT_EQ(setState(0xFFFFFFFF, 0, 0), 0u);
  EXPECT_THAT(enabled(), IsEmpty());
  EXPECT_EQ(setState(1, 1, 0), 0u);
  EXPECT_EQ(setInfo(0xFFFFFFFF, 0, 2), 0u);
  EXPECT_THAT(enabled(), IsEmpty());
}

TEST_F(OasLuns, BothSettersRefuseAlikeAndSendNothing) {
  const struct {
    uint32_t lun, state, selector, status;
  } kCases[] = {{0xFFFFFFFF, 1, 0, 4}, {0xFFFFFFFF, 0, 0, 1}, {5, 1, 1, 2}, {300, 1, 0, 1}, {5, 1, 3, 0}};
  for (const auto& row : kCases) {
    EXPECT_EQ(setState(row.lun, row.state, row.selector), row.status);
    EXPECT_EQ(setInfo(row.lun, row.state, row.selector), row.status);
  }
  EXPECT_EQ(LRM_SetOASLunState(own, own, kNoSuchPort, 5, 1, 0), 27u);
  EXPECT_EQ(LRM_SetOASLunState(own, kNoSuchPort, array, 5, 1, 0), 22u);
  EXPECT_EQ(LRM_SetOASLunState(wwpn(kUlmar), own, array, 5, 1, 0), 251u);
  EXPECT_EQ(LRM_SetOASLunState(kNoSuchPort, own, array, 5, 1, 0), 5u);
  EXPECT_THAT(driver.calls(4119), IsEmpty());

  host.fabric.byWwpn(kArray)->luns.clear();
  EXPECT_EQ(setState(300, 1, 0), 0u);
}

TEST_F(OasLuns, AFailureIsReportedAfterTheUndoAndAfterThePass) {
  driver.fail({.callback = 4119, .status = 0x0BAD0030, .after = 1, .times = 1});
  EXPECT_EQ(setState(5, 1, 2), 23u);
  EXPECT_THAT(enabled(), IsEmpty());

  for (const uint32_t lun : {0, 5}) setState(lun, 1, 0);
  driver.fail({.callback = 4119, .status = 0x0BAD0030, .times = 1});
  EXPECT_EQ(setInfo(0xFFFFFFFF, 0, 0), 1u);
  EXPECT_THAT(enabled(), SizeIs(1));

  driver.fail({.callback = 136});
  EXPECT_EQ(setState(1, 1, 0), 1u);
  EXPECT_EQ(setInfo(1, 1, 0), 22u);
}

}  // namespace
}  // namespace test
