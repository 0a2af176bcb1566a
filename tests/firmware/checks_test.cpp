#include "firmware/checks/area_checks.h"
#include "firmware/verify/image_record.h"
#include "support/host_test.h"

namespace test {
namespace {

using namespace hbarm;

constexpr uint32_t kIncompatible = 0xFFF70001;

/// The first id that a check accepts; the tables' contents are release data.
template <class Check>
uint8_t acceptedBy(Check check) {
  uint8_t id = 0;
  while (id < 255 && check(id) != 0) ++id;
  return id;
}

RM_PROG_ID program(uint8_t id, uint8_t version = 0x21) { return {uint32_t{id} << 16 | uint32_t{version} << 8, 0}; }

TEST(ImageChecks, AnUnknownFamilyPassesProgramChecksAndFailsAreaChecks) {
  for (const uint32_t family : {0u, 0xE200u, 0xF185u}) {
    EXPECT_EQ(CheckFuncFwPrg(family, program(1), false), 0u);
    EXPECT_EQ(CheckAWCImageType(family, family, 0, false), kIncompatible);
    EXPECT_EQ(CheckDWCImageType(family, 0xB0, false), kIncompatible);
    EXPECT_EQ(CheckBWCImageType(family, 0xB0), kIncompatible);
    EXPECT_EQ(CheckFWCImageType(family, 0x74), kIncompatible);
  }
  EXPECT_EQ(CheckSli1Prg(0xF180, program(1), false), 0u);
  EXPECT_EQ(CheckDWCImageType(0xE131, 1, false), 0u);
  EXPECT_EQ(CheckDWCImageType(0xFB00, 1, false), kIncompatible);
}

TEST(ImageChecks, OnlyOneFamilyHasTheVersionRule) {
  EXPECT_EQ(CheckSli2Prg(0xF800, program(0x21, 0x38), false), 0xFFF70002u);
  EXPECT_EQ(CheckSli2Prg(0xF800, program(0x21, 0x37), false), 0u);
  EXPECT_EQ(CheckSli2Prg(0xF800, program(0x21, 0x28), false), 0u);
  EXPECT_EQ(CheckBootBiosPrg(0xF800, program(0x21, 0x38), false), 0u);
  EXPECT_EQ(CheckSli2Prg(0xF802, program(0x21, 0x38), false), 0u);
}

TEST(ImageChecks, AnOemPlatformHasItsOwnIdsAndNeedsTheMarker) {
  const uint8_t plain = acceptedBy([](uint8_t id) { return CheckFuncFwPrg(0xFD00, program(id), false); });
  EXPECT_EQ(CheckFuncFwPrg(0xFD00, program(plain), true), kIncompatible);
  EXPECT_EQ(CheckBootBiosPrg(0xFD00, program(plain), true), 0u);

  EXPECT_EQ(CheckAWCImageType(0xFD00, 0xFD00, 0, false), 0u);
  EXPECT_EQ(CheckAWCImageType(0xFD00, 0xFD00, 0, true), kIncompatible);
  EXPECT_EQ(CheckAWCImageType(0xFD00, 0xFD00, 0xC0, true), 0u);
  EXPECT_EQ(CheckAWCImageType(0xFC10, 0x1234, 0xC0, false), 0u);
  EXPECT_EQ(CheckAWCImageType(0xFE04, 0xFE00, 0xC0, false), kIncompatible);
}

TEST(ImageChecks, SomeEditionsTakeTheirBaseFamilysCodeForSomePrograms) {
  struct Case {
    uint32_t family;
    uint32_t hbaType;
    uint16_t kind;
    uint8_t programBit;
    bool suits;
  };
  for (const Case& c : {Case{0xF185, 0x05, 4, 8, true},
                        {0xF185, 0x06, 4, 8, false},
                        {0xF185, 0x05, 1, 0, false},
                        {0xFC00, 0x1C, 4, 2, true},
                        {0xFC00, 0x0F, 4, 2, false},
                        {0xFC00, 0x0F, 4, 16, true},
                        {0xFC00, 0x1C, 16, 0, true},
                        {0xF98D, 0x0D, 4, 2, true},
                        {0xF180, 0x2B, 32, 0, true},
                        {0xF100, 0x27, 32, 0, false},
                        {0xE100, 0x2F, 4, 8, false},
                        {0xF800, 0x04, 16, 0, false},
                        {0xFB00, 0, 1, 0, false},
                        {0xF100, 0x27, 4, 0, false}}) {
    EXPECT_EQ(suitsFamily({1, c.programBit, c.kind, 0, c.hbaType}, c.family), c.suits)
        << std::hex << c.family << " " << c.hbaType;
  }
}

TEST(ImageChecks, NamesAreReadInThreeWays) {
  EXPECT_EQ(kindByEnding("a.prg.ALL"), FileKind::All);
  EXPECT_EQ(kindByEnding("a.Grp"), FileKind::Unknown);
  EXPECT_EQ(kindByMention("a.prg.d/b.dwc"), FileKind::Prg);
  EXPECT_EQ(GetFileChecksumType("a.AIF"), ChecksumType::None);
  EXPECT_EQ(GetFileChecksumType("a.aif.all"), ChecksumType::CheckWords);
  EXPECT_EQ(GetFileChecksumType("./a.aif"), ChecksumType::CheckWords);
}

}  // namespace
}  // namespace test
