#include "base/bytes.h"

#include <array>

#include "support/host_test.h"

namespace test {
namespace {

using namespace hlk;

TEST(ByteReader, ReadsBothByteOrdersUnalignedAndRemembersAnOverrun) {
  const std::array<uint8_t, 10> bytes{9, 1, 2, 3, 4, 1, 2, 'h', 'i', 0};
  ByteReader in(bytes, 1);
  EXPECT_EQ(in.be32(), 0x01020304u);
  EXPECT_EQ(in.le16(), 0x0201);
  EXPECT_EQ(in.text(3), "hi");
  EXPECT_TRUE(in.ok());

  EXPECT_EQ(in.at(8).le32(), 0u);
  EXPECT_EQ(in.at(0).u8(), 0) << "going back does not forgive the overrun";
  EXPECT_FALSE(in.ok());
  EXPECT_THAT(ByteReader(bytes, 4).take(UINT64_MAX - 2), IsEmpty());
  EXPECT_FALSE(ByteReader(bytes, 11).ok());
}

TEST(ByteWriter, WritesAFieldWholeOrNotAtAll) {
  std::array<uint8_t, 8> bytes;
  bytes.fill(0xEE);
  ByteWriter out(bytes);
  out.be16(0x0102).text("a", 3).le32(7).u8(1);
  EXPECT_FALSE(out.ok());
  EXPECT_THAT(bytes, ElementsAre(1, 2, 'a', 0, 0, 0xEE, 0xEE, 0xEE));
}

}  // namespace
}  // namespace test
