#include <hbarm/dump_writers.h>

#include "dump_test.h"
#include "sim/driver/parameters.h"

namespace test {
namespace {

using namespace std::string_literals;

using DumpFormats = DumpTest;

TEST_F(DumpFormats, Listings) {
  const uint32_t words[] = {1, 2, 3, 4, 0xABCDEF01};
  EXPECT_EQ(written([&](FILE* text) { Dump_DumpBufferToTxtFile_Word(text, words, 5, "A", ""); }),
            "A: \n\n0000: 00000001 00000002 00000003 00000004\n0010: abcdef01\n\n");
  EXPECT_EQ(written([](FILE* text) {
              Dump_DumpBufferToTxtFile_Byte_Ascii(text, "0123456789abcdef~ \x7F\xE9", 20, "A", "B");
            }),
            "A: B\n\n0000: 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66 0123456789abcdef\n0010: 7e 20 7f e9 " +
                std::string(36, ' ') + "~...\n\n");
}

TEST_F(DumpFormats, OnlyAStringRecordIsPadded) {
  EXPECT_EQ(written([](FILE* dmp) { Dump_WriteStringToDmpFile(dmp, "x", 0x190, "A", "B"); }),
            "\x83\x90"
            "A: B\0\x90\2\0\0x\0\0\0\0"s);
  EXPECT_EQ(written([](FILE* dmp) { Dump_WriteHostBlockToDmpFile(dmp, "0123456789", 10, 5, "A", "B", 1); }),
            "\x83\5A: B\0\5\n\0\0"
            "01234567"s);
  EXPECT_EQ(Dump_WriteHostBlockToDmpFile(nullptr, "", 0, 5, "A", "B", 0), 0u);
  EXPECT_EQ(Dump_WriteHostStructToDmpFile(nullptr, "", 0, 1, 1, 5, "A", "B", 0), 37u);
}

TEST_F(DumpFormats, AnImageIsFramedInWholeWords) {
  EXPECT_EQ(written([](FILE* bin) { EXPECT_EQ(Dump_BuildFFSBinFile("abcde", 5, bin, 1), 0u); }),
            "\xF0"
            "Dump initiated and retrieved by Vorkad Varnoth.\0\0\0\0\x8A\0\0\0\5\0\0\0abcde\0\0\0\x82\0\0\0"s);
}

TEST_F(DumpFormats, VpdIsReadAsFarAsTheRegionGoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\xFF", "Bad VPD Data"},
      {"\x82\2\0Hi\x90\x0E\0PN\2A1RV\1xSN\2B2\x91\5\0V1\2\x0A\xFF\x78"s, "Name: Hi\n PN: A1\n V1: 0a ff "},
      {"\x82\xFF\xFFHi"s, "Name: Hi"},
      {"\x82\1\0H\x90\xFF\xFFPN\xFF"
       "abc"s,
       "Name: H\n PN: abc"},
  };
  for (const auto& [region, body] : cases) {
    const sim::Data exact(region.begin(), region.end());
    EXPECT_EQ(written([&](FILE* text) { Dump_ConfigRegion_14_Decoded(text, "", exact.data(), exact.size()); }),
              "Config Region Data: Config Region 14: VPD\n " + body + "\n\n");
  }
}

TEST_F(DumpFormats, TheParameterTableGrowsWithTheDriver) {
  auto& rows = port(kUlmar).part<sim::Parameters>().rows;
  rows.clear();
  for (uint32_t index = 0; index < 80; ++index)
    rows.push_back({"a-name-of-thirty-characters-" + std::to_string(index), 1, 0x200, 30, 31, 0xD, 1, ""});
  EXPECT_THAT(written([&](FILE* text) { EXPECT_EQ(Dump_DriverParamsTable(wwpn(kUlmar), text, nullptr), 0u); }),
              HasSubstr("\n  4f: a-name-of-thirty-characte        1      200       1e       1f    d"));
}

TEST_F(DumpFormats, OnlyTheDriversLinesOfAModprobeFileAreShown) {
  writeFile("/etc/modprobe.conf", "options other x=1\noptions tmfc tmfc_y=2\n");
  EXPECT_EQ(written([&](FILE* text) { Dump_LinuxDriverParams(wwpn(kUlmar), text, nullptr); }),
            "Driver Parameters: Config File Entries: \n \n\n options tmfc tmfc_y=2\n\n");
}

}  // namespace
}  // namespace test
