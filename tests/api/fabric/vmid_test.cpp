/*
 * These tests read a port's priority ranges and map virtual machine identifiers to priorities
 * within them. Both calls use a header followed directly by an array of entries, and the fixture's
 * structs provide that memory. The count in the header goes in as room or as the number of queued
 * entries, and comes back as the number needed when the room is too small. The letter given to a
 * range when the ranges are listed is what a mapping later reports for a priority inside it.
 */
#include <hbarm/priorities.h>

#include "sim/driver/parameters.h"
#include "sim/services/priorities.h"
#include "support/library_test.h"

namespace test {
namespace {

class VirtualMachines : public LibraryTest {
 protected:
  VirtualMachines() { port(kFennix).part<sim::Parameters>()["vmid-priority-tagging"].value = 1; }

  RM_STATUS readRanges(uint8_t room) {
    ranges = {.head = {.count = room}};
    return LRM_GetQFPAPriorityList(wwpn(kFennix), &ranges.head);
  }

  // Each call appends one entry and raises the count, up to the four that the array holds.
  // Assigning the whole entry first clears the identifier, which matters because copy writes no
  // terminating zero.
  void queue(std::string_view identifier, uint8_t operation, uint8_t priority) {
    RM_VMID_ENTRY& entry = mapping.entries[mapping.head.count++];
    entry = {.priority = priority, .priorityCompanion = 9, .operation = operation};
    identifier.copy(entry.identifier, sizeof entry.identifier);
  }

  sim::Vmid& table = port(kFennix).part<sim::Vmid>();
  struct {
    RM_QFPA_PRIORITY_LIST head;
    RM_QFPA_RANGE entries[30];
  } ranges{};
  struct {
    RM_VMID_MAPPING head;
    RM_VMID_ENTRY entries[4];
  } mapping{};
};

TEST_F(VirtualMachines, NeighbouringRangesOfAClassAreJoinedAndLettered) {
  // Range ends are doubled: 5 to 6 with flags 0x03 becomes 10 to 13. The first two ranges share
  // class 5 and touch, so they merge into 0 to 6 with flags 0x13. The two of class 7 leave a gap
  // and stay apart as B and C, and class 0 gets the digit 0 without using up a letter.
  table.ranges = {{0x03, 5, 0, 1}, {0x10, 5, 2, 3}, {0x02, 0, 3, 4}, {0x03, 7, 5, 6}, {0x03, 7, 8, 9}};
  EXPECT_EQ(readRanges(0), 7u);
  EXPECT_EQ(ranges.head.count, 5);

  ASSERT_EQ(readRanges(5), 0u);
  const sim::Memory list(&ranges, sizeof ranges);
  EXPECT_THAT(list.bytes(0, 2), ElementsAre(1, 4));
  EXPECT_THAT(list.bytes(4, 5), ElementsAre(0, 6, 5, 0x13, 'A'));
  EXPECT_THAT(list.bytes(16, 5), ElementsAre(7, 9, 0, 0x02, '0'));
  EXPECT_THAT(list.bytes(28, 5), ElementsAre(10, 13, 7, 0x03, 'B'));
  EXPECT_THAT(list.bytes(40, 5), ElementsAre(16, 19, 7, 0x03, 'C'));
}

TEST_F(VirtualMachines, AMappingReadsBackWithTheLetterOfItsRange) {
  // The classes all differ, so none of the 27 ranges is joined. Range 25 covers priorities 50 and
  // 51 and gets Z; range 26, with 52 and 53, is past the alphabet and gets 0.
  for (uint8_t range = 0; range < 27; ++range)
    table.ranges.push_back({0x03, static_cast<uint8_t>(range + 1), range, range});
  queue("web", 1, 51);
  queue("last", 1, 53);
  queue("stray", 2, 200);
  ASSERT_EQ(LRM_UpdateVMIDMapping(wwpn(kFennix), &mapping.head), 0u);

  mapping = {.head = {.count = 2}};
  EXPECT_EQ(LRM_GetVMIDMapping(wwpn(kFennix), &mapping.head), 7u);
  ASSERT_EQ(mapping.head.count, 3);
  // The mark shows that the letter of an entry whose priority, 200, lies in no range is left as
  // the caller had it.
  mapping.entries[2].groupId = '?';
  table.machines[0].identifierWords = {1, 2, 3};
  ASSERT_EQ(LRM_GetVMIDMapping(wwpn(kFennix), &mapping.head), 0u);
  const sim::Memory web(&mapping.entries[0], 304);
  EXPECT_EQ(web.text(0, 256), "web");
  EXPECT_EQ(web.le64(272), 3u);
  EXPECT_THAT(web.bytes(280, 3), ElementsAre(51, 9, 'Z'));
  EXPECT_EQ(mapping.entries[1].groupId, 0);
  EXPECT_EQ(mapping.entries[2].groupId, '?');
}

TEST_F(VirtualMachines, AnUpdateStopsAtItsFirstFailureAndNoEntryInheritsAPriority) {
  queue("kept", 1, 40);
  queue("unknown", 3, 41);
  queue("never", 1, 42);
  EXPECT_NE(LRM_UpdateVMIDMapping(wwpn(kFennix), &mapping.head), 0u);
  // The second entry has an operation that is refused, so the third is never sent and only "kept"
  // is stored.
  EXPECT_THAT(table.machines, SizeIs(1));
  // The refused entry goes out with both priorities 0, neither its own 41 and 9 nor the 40 of the
  // entry before it.
  EXPECT_THAT(driver.calls(179).at(1).buffer(0).bytes(8 + 284, 3), ElementsAre(0, 0, 3));
}

TEST_F(VirtualMachines, NeedAnSli4PortWithTaggingSwitchedOn) {
  // Each missing condition has its own status: 3 for no such port, 248 for the older adapter, 732
  // for tagging left off and 731 for an adapter without support.
  EXPECT_EQ(LRM_GetVMIDMapping(kNoSuchPort, &mapping.head), 3u);
  EXPECT_EQ(LRM_GetVMIDMapping(wwpn(kUlmar), &mapping.head), 248u);
  EXPECT_EQ(LRM_GetVMIDMapping(wwpn(kBrevik), &mapping.head), 732u);
  table.supported = false;
  EXPECT_EQ(readRanges(1), 731u);
}

}  // namespace
}  // namespace test
