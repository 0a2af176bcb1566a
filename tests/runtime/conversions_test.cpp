/*
 * Checks the small conversions against fixed examples: status codes to text, DH-CHAP codes to
 * statuses, byte order, and bytes or text to strings and numbers. The tests share no state.
 */
#include <hbarm/status_text.h>

#include "runtime/byte_order.h"
#include "runtime/convert.h"
#include "runtime/status/dhchap_status.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

TEST(StatusText, EveryRowAnswersAndNoOtherCode) {
  char text[255];
  int rows = 0;
  for (uint32_t code = 0; code <= 10'000; ++code) {
    // The mark shows whether the call wrote at all: an unknown code must return 4 and also empty
    // the text.
    text[0] = 'x';
    const uint32_t status = RM_StatusString(code, text, sizeof text);
    EXPECT_EQ(status, text[0] != '\0' ? 0u : 4u) << code;
    rows += status == 0;
  }
  EXPECT_EQ(rows, 250);

  const std::pair<uint32_t, const char*> texts[] = {{400, "OK"},
                                                    {92, "WWN Management: feature NOT AVAILABLE.\n"},
                                                    {107, "Action will exceed maximum allowed by CNA. "},
                                                    {227, "Bount to Diff SCSI ID"},
                                                    {901, "The firmware log capture is not started."},
                                                    {93, ""},
                                                    {9999, ""}};
  for (const auto& [code, expected] : texts) {
    RM_StatusString(code, text, sizeof text);
    EXPECT_STREQ(text, expected);
  }

  // A size of 4 takes the four characters "Not " and leaves no room for a terminator. The string
  // ends only because the array is longer and has its own.
  char small[] = "######";
  EXPECT_EQ(CRM_StatusString(2, small, 4), 0u);
  EXPECT_STREQ(small, "Not ##");

  // A size of 0 gives the call no byte at all, so even the terminator stays out.
  using Lookup = RM_STATUS (*)(RM_STATUS, char*, uint32_t);
  for (const Lookup lookup : {&RM_StatusString, &CRM_StatusString}) {
    char untouched[] = "##";
    EXPECT_EQ(lookup(2, untouched, 0), 0u);
    EXPECT_EQ(lookup(93, untouched, 0), 4u);
    EXPECT_STREQ(untouched, "##");
  }
}

// Codes are replaced in place. Neighbours do not map to neighbours: 0x8011 becomes 84 but 0x8012
// becomes 1, and 0x8033 becomes 95 but 0x8034 becomes 94.
TEST(DhchapStatus, SomeCodesAreOutOfOrder) {
  std::vector<uint32_t> statuses{0, 0x8001, 0x8002, 0x8004, 0x8011, 0x8012, 0x8033, 0x8034};
  for (uint32_t& status : statuses) mapDhchapStatus(&status);
  EXPECT_THAT(statuses, ElementsAre(0, 70, 87, 71, 84, 1, 95, 94));
}

TEST(ByteOrder, OnlyWholeWordsAndFieldsAreSwapped) {
  const uint8_t source[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  uint8_t copy[10]{};
  // Ten bytes hold two whole words, which is the count returned. The last two bytes are not copied
  // and keep their zeros.
  EXPECT_EQ(SwapDataBlock(copy, source, 10), 2u);
  EXPECT_THAT(copy, ElementsAre(3, 2, 1, 0, 7, 6, 5, 4, 0, 0));
  // Here all ten bytes are copied, and only the four-byte field at offsets 3 to 6 is reversed.
  SwapScsiSenseBlock(copy, source, 10);
  EXPECT_THAT(copy, ElementsAre(0, 1, 2, 6, 5, 4, 3, 7, 8, 9));
}

TEST(Convert, BytesAreAMacAddressOrTextWithinTheirLength) {
  const uint8_t mac[] = {0, 0, 0x12, 0x34, 0x56, 0xAB};
  const uint8_t letters[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G'};
  EXPECT_EQ(Convert::toString(mac, 6), "0000123456ab");
  // The array has no terminator and a seventh letter, so the length alone must end the text.
  EXPECT_EQ(Convert::toString(letters, 6), "ABCDEF");
  EXPECT_EQ(Convert::MACtoString(mac), "00-00-12-34-56-ab");
  EXPECT_EQ(ConvertHexToString(0x0704, std::hex), "704");
  EXPECT_EQ(Convert::StringToInt32("0x1A"), 26);
  // Text before the 0x prefix is passed over, and in the next line text after the number is
  // ignored.
  EXPECT_EQ(Convert::StringToInt32("ab0x1"), 1);
  EXPECT_EQ(Convert::StringToInt32("-10 dB"), -10);
}

}  // namespace
}  // namespace test
