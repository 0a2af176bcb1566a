#include <hbarm/mal/values.h>

#include "mal/client/addresses.h"
#include "runtime/wwn.h"
#include "tree_test.h"

namespace test {
namespace {

using Reader = RM_STATUS (*)(MAL_TAG, uint32_t, const MAL_PROPERTY_ROW*);
using Ipv4 = std::array<uint8_t, 4>;
using Mac = std::array<uint8_t, 6>;

class Values : public TreeTest {
 protected:
  template <class Field>
  Field convert(Reader reader, const char* name, const std::string& text, Field field = {}) {
    node.set({{name, text}});
    const MAL_PROPERTY_ROW row = MAL_ROW(name, field);
    EXPECT_EQ(reader(node.tag, 1, &row), 0u) << text;
    return field;
  }

  zari::Node& node = provider.root.addObject("Sample");
};

TEST_F(Values, NumbersAndFlags) {
  const struct {
    Reader reader;
    const char* name;
    const char* text;
    uint32_t expected;
  } cases[]{
      {MAL_GetBoolProperties, "A", "Yes", 1},   {MAL_GetBoolProperties, "A", "ENABLED", 1},
      {MAL_GetBoolProperties, "A", "cee", 1},   {MAL_GetBoolProperties, "A", "False", 0},
      {MAL_GetBoolProperties, "A", "cin", 0},   {MAL_GetBoolProperties, "A", "N/A", 2},
      {MAL_GetIntProperties, "A", "12abc", 12}, {MAL_GetIntProperties, "A", "-1", 0xFFFFFFFF},
      {MAL_GetIntProperties, "LDTO", "N/A", 0}, {MAL_GetIntProperties, "DefaultETO", "N/A", 0x0FFFFFFF},
      {MAL_GetIntProperties, "ET", "N/A", 0},   {MAL_GetHexProperties, "A", "0x1F", 31},
      {MAL_GetHexProperties, "A", "1f", 31},    {MAL_GetHexProperties, "A", "N/A", 77},
  };
  for (const auto& c : cases) EXPECT_EQ(convert<uint32_t>(c.reader, c.name, c.text, 77), c.expected) << c.text;
  EXPECT_EQ(convert<uint64_t>(MAL_GetInt64Properties, "A", "18446744073709551615"), UINT64_MAX);
}

TEST_F(Values, Ipv4AndMacTextsAreReadLeniently) {
  const std::pair<const char*, Ipv4> cases[]{
      {"10.1.2.3", {10, 1, 2, 3}}, {"10..1.2.259.4", {10, 1, 2, 3}}, {"10.1.2", {}}, {"n/a", {}}, {"", {}}};
  for (const auto& [text, bytes] : cases)
    EXPECT_EQ(convert<Ipv4>(MAL_GetIpAddrProperties, "A", text, {9, 9, 9, 9}), bytes) << text;
  EXPECT_EQ(convert<Mac>(MAL_GetMacAddrProperties, "A", "2:56-4B:zz:abc:f"), (Mac{2, 0x56, 0x4B, 0, 0xAB, 0xF}));

  for (const char* text : {"192.168.0.1", "1.2.3.4567x", "..."}) EXPECT_TRUE(hbarm::IsIpv4(text)) << text;
  for (const char* text : {"fe80::1", "1.2.3", "1.2.3.4.5", "1234.1.1.1", ""})
    EXPECT_FALSE(hbarm::IsIpv4(text)) << text;
}

TEST_F(Values, Ipv6Texts) {
  const std::pair<std::string, std::string> valid[]{
      {"fe80::1%vmk0", "fe800000000000000000000000000001"},    {"::1:2", "00000000000000000000000000010002"},
      {"1:2:3:4:5:6:7:8", "00010002000300040005000600070008"}, {"A:b::/64", "000a000b000000000000000000000000"},
      {"::ffff:10.0.0.1", "000000000000000000000000ffff0010"},
  };
  for (const auto& [text, digits] : valid) {
    const auto address = convert<MAL_IPV6_ADDRESS>(MAL_GetIpV6AddrProperties, "A", text);
    EXPECT_EQ(hbarm::hexText(address.address), digits);
    EXPECT_EQ(address.text, text);
  }
  for (const char* text : {"::", "1:2:3", "1::2::3", "1::12345", "1:2:3:4:5:6:7::"}) {
    const auto address = convert(MAL_GetIpV6AddrProperties, "A", text, allOnes<MAL_IPV6_ADDRESS>());
    EXPECT_THAT(address.address, Each(0)) << text;
    EXPECT_STREQ(address.text, "Not Available");
  }
}

TEST_F(Values, AFailedRowIsFilledAndABusyOneEndsTheTable) {
  node.set({{"Long", "0123456789"}});
  char link[8], speed[16], missing[8] = "x", cut[8];
  const MAL_PROPERTY_ROW rows[]{MAL_ROW("Logical", link), MAL_ROW("PortSpeed", speed), MAL_ROW("Missing", missing),
                                MAL_ROW("Long", cut)};
  EXPECT_EQ(MAL_GetStringProperties(node.tag, 2, rows), 0u);
  EXPECT_EQ(MAL_GetStringProperties(node.tag, 4, rows), 114u);
  EXPECT_THAT((std::vector<std::string>{link, speed, missing, cut}),
              ElementsAre("n/a", "Not Available", "", "0123456"));

  node.set({{"A", "no"}, {"B", "no"}});
  makeBusy("A", Operation::Read);
  uint32_t flags[3]{7, 7, 7};
  const MAL_PROPERTY_ROW flagRows[]{MAL_ROW("Missing", flags[0]), MAL_ROW("A", flags[1]), MAL_ROW("B", flags[2])};
  EXPECT_EQ(MAL_GetBoolProperties(node.tag, 1, flagRows), 0u);
  EXPECT_EQ(MAL_GetBoolProperties(node.tag, 3, flagRows), 64u);
  EXPECT_THAT(flags, ElementsAre(2, 2, 7));
}

TEST_F(Values, TheMacReaderStopsOnlyAtAShortAddress) {
  node.set({{"Busy", ""}, {"Good", "1-2-3-4-5-6"}, {"Short", "1-2-3"}});
  makeBusy("Busy", Operation::Read);
  Mac macs[4]{};
  const MAL_PROPERTY_ROW rows[]{MAL_ROW("MACAddress", macs[0]), MAL_ROW("Busy", macs[1]), MAL_ROW("Good", macs[2]),
                                MAL_ROW("Short", macs[3])};
  EXPECT_EQ(MAL_GetMacAddrProperties(node.tag, 1, rows), 0u);
  EXPECT_EQ(MAL_GetMacAddrProperties(node.tag, 3, rows), 64u);
  EXPECT_EQ(macs[2][5], 6);
  EXPECT_EQ(MAL_GetMacAddrProperties(node.tag, 4, rows), 1u);
}

TEST_F(Values, ByteStringsTellTheirLength) {
  uint8_t bytes[3]{};
  uint32_t length = 2;
  EXPECT_EQ(MAL_StrToByteArray(bytes, "0a1B2", &length), 7u);
  EXPECT_THAT(bytes, Each(0));
  EXPECT_EQ(MAL_StrToByteArray(bytes, "0a1B2", &length), 0u);
  EXPECT_THAT(bytes, ElementsAre(0x0A, 0x1B, 0x02));
  length = 1537;
  EXPECT_EQ(MAL_StrToByteArray(bytes, "", &length), 4u);
}

}  // namespace
}  // namespace test
