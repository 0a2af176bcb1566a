/*
 * Writes attribute lists into a small buffer and checks the bytes, the count and the status,
 * walking one list back with getNextAttr. The writer starts at the fifth byte, yet its size and
 * used() include the four bytes in front.
 */
#include "runtime/attribute_list.h"

#include <array>

#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

TEST(AttributeList, AllFiveKindsWalkBackToTheUsedSize) {
  sim::Data list(49, 0xEE);
  AttributeWriter out(&list[4], 49);
  out.u16(0x101, 0x0102);
  // Each record has four bytes of tag and length before its value: 6 + 12 + 7 + 12 + 8 are 45, and
  // 49 with the four in front. The text takes eight bytes, as it is zero-filled beyond its end.
  out.u64(0x102, 0x0807060504030201);
  out.bytes(0x103, std::array<uint8_t, 3>{7, 8, 9});
  out.text(0x104, "abcd");
  out.u32(0x105, 5);
  ASSERT_EQ(out.status(), 0u);
  EXPECT_EQ(out.used(), 49);

  std::vector<sim::Data> values;
  const void* position = &list[4];
  for (uint32_t i = 0; i < out.count(); ++i) {
    RM_ATTR_TAG tag = 0;
    const void* value = nullptr;
    uint16_t length = 0;
    position = getNextAttr(position, &tag, &value, &length);
    EXPECT_EQ(tag, 0x101 + i);
    values.emplace_back(bytesAt(value, length).begin(), bytesAt(value, length).end());
  }
  EXPECT_EQ(position, list.data() + 49);
  EXPECT_THAT(values, ElementsAre(sim::Data{2, 1}, sim::Data{1, 2, 3, 4, 5, 6, 7, 8}, sim::Data{7, 8, 9},
                                  sim::Data{'a', 'b', 'c', 'd', 0, 0, 0, 0}, sim::Data{5, 0, 0, 0}));
}

TEST(AttributeList, ARecordThatDoesNotFitChangesNothingAndEndsTheList) {
  sim::Data list(19, 0xEE);
  AttributeWriter out(&list[4], 19);
  out.u32(1, 1);
  out.text(2, std::string(65536, 'x'));
  // This record would need 6 bytes and fit, as 12 + 6 is below 19, but the failed one before it
  // has ended the list.
  out.u16(3, 1);
  EXPECT_EQ(out.status(), 191u);
  EXPECT_EQ(out.count(), 1u);
  EXPECT_EQ(out.used(), 12);
  EXPECT_THAT(sim::Memory(list).bytes(12, 7), Each(0xEE));
}

}  // namespace
}  // namespace test
