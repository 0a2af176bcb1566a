#include "base/text.h"

#include <array>

#include "support/host_test.h"

namespace test {
namespace {

using namespace hlk;

TEST(Text, OnlyAFilledFieldGoesWithoutItsTerminator) {
  std::array<char, 4> field;
  EXPECT_FALSE(copyText(field, "abcd"));
  EXPECT_THAT(field, ElementsAre('a', 'b', 'c', 0));
  fillText(field, "wxyz!");
  EXPECT_EQ(textOf(field), "wxyz");
  fillText(field, "a");
  EXPECT_THAT(field, ElementsAre('a', 0, 0, 0));
}

TEST(Text, TokensAndNumbers) {
  EXPECT_THAT(tokensOf("::a:bc::", ":"), ElementsAre("a", "bc"));
  EXPECT_EQ(trim(" \t\n"), "");
  EXPECT_EQ(leadingNumber<uint32_t>("12abc"), 12u);
  EXPECT_EQ(leadingNumber<uint32_t>("0X1f", 16), 31u);
  EXPECT_EQ(leadingNumber<uint8_t>("256"), std::nullopt);
  EXPECT_EQ(leadingNumber<uint32_t>(""), std::nullopt);
}

}  // namespace
}  // namespace test
