#include <hbarm/attributes.h>
#include <hbarm/port_statistics.h>
#include <hbarm/targets.h>

#include "api/entry/frame.h"
#include "support/library_test.h"

namespace test {
namespace {

using Getter = RM_STATUS (*)(HBA_NAME, RM_ATTR_LIST*, uint32_t*);

RM_STATUS portState(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) { return LRM_GetPortState(wwpn, list, *size); }

// A LUN that answers nothing gives a list without records, which is no failure.
RM_STATUS silentLun(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  return LRM_GetLunAttributes(wwpn, sim::toSnia(0x5002535400000099), 0x7700, list, size);
}

const struct {
  const char* name;
  Getter get;
  RM_STATUS refusal;
  bool tellsSize = true;  ///< Whether the call writes back the size of the list it wrote.
} kLists[] = {
    {"hba", LRM_GetHBAAttributes, 191},
    {"discovery", LRM_GetDiscoveryAttributes, 191},
    {"port", LRM_GetPortAttributes, 1},
    {"statistics", LRM_GetPortStatistics, 191},
    {"server", LRM_GetServerAttributes, 1},
    {"lun", silentLun, 1},
    // It takes its capacity by value.
    {"port state", portState, 191, /*tellsSize=*/false},
};

using ShortBuffers = LibraryTest;

TEST_F(ShortBuffers, AListWithoutRoomForItsCountIsRefusedUntouched) {
  for (const auto& row : kLists) {
    for (uint32_t capacity = 0; capacity < 4; ++capacity) {
      sim::Data buffer(64, 0xEE);
      uint32_t size = capacity;
      EXPECT_EQ(row.get(wwpn(kBrevik), reinterpret_cast<RM_ATTR_LIST*>(buffer.data()), &size), row.refusal)
          << row.name << " " << capacity;
      EXPECT_THAT(buffer, Each(0xEE)) << row.name << " " << capacity;
      EXPECT_EQ(size, capacity) << row.name;
    }
  }
}

// A list is at most 65,535 bytes long, so any larger buffer holds what one of 65,535 bytes does.
TEST_F(ShortBuffers, ABufferOf64KiBOrMoreHoldsTheSameList) {
  struct Answer {
    RM_STATUS status;
    uint32_t size;
    sim::Data buffer;
  };
  for (const auto& row : kLists) {
    const auto ask = [&](uint32_t capacity) {
      Answer answer{0, capacity, sim::Data(70'000, 0xEE)};
      answer.status = row.get(wwpn(kBrevik), reinterpret_cast<RM_ATTR_LIST*>(answer.buffer.data()), &answer.size);
      return answer;
    };
    const Answer reference = ask(4096);
    ASSERT_EQ(reference.status, 0u) << row.name;
    for (const uint32_t capacity : {65'535u, 65'536u, 70'000u}) {
      const Answer answer = ask(capacity);
      EXPECT_EQ(answer.status, 0u) << row.name << " " << capacity;
      EXPECT_EQ(answer.size, row.tellsSize ? reference.size : capacity) << row.name << " " << capacity;
      EXPECT_TRUE(answer.buffer == reference.buffer) << row.name << " " << capacity;
    }
  }
}

// The adapter's lists are short; a builder of long records shows where the caller's buffer ends for the library.
TEST(ListCapacity, ALongListUsesUpTo65535BytesOfALargerBuffer) {
  const struct {
    uint32_t capacity;
    int records;
    RM_STATUS status;
    uint32_t size;
  } cases[] = {
      {65'535, 65, 0, 65'264},   {65'536, 65, 0, 65'264},   {70'000, 65, 0, 65'264},
      {70'000, 66, 191, 70'000}, {65'536, 66, 191, 65'536}, {6'000, 5, 0, 5'024},
  };
  for (const auto& row : cases) {
    sim::Data buffer(70'004, 0xEE);
    uint32_t size = row.capacity;
    const sim::Data record(1000, 0x5A);
    const RM_STATUS status = hbarm::fillAttributeList(reinterpret_cast<RM_ATTR_LIST*>(buffer.data()), &size,
                                                      [&](hbarm::AttributeWriter& out) {
                                                        for (int i = 0; i < row.records; ++i) out.bytes(0x101, record);
                                                        return out.status();
                                                      });
    EXPECT_EQ(status, row.status) << row.capacity << " " << row.records;
    EXPECT_EQ(size, row.size) << row.capacity << " " << row.records;
    EXPECT_THAT(std::span(buffer).subspan(65'535), Each(0xEE)) << row.capacity << " " << row.records;
  }
}

}  // namespace
}  // namespace test
