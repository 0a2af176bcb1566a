#include "firmware/checks/family_rules.h"

#include <hbarm/firmware_verification.h>

#include <algorithm>
#include <initializer_list>

#include "adapter/mailbox/program_id.h"

namespace hbarm {
namespace {

#define PROGRAM_IDS(name, ...) constexpr uint8_t name[] = {std::initializer_list<int>{__VA_ARGS__}.size(), __VA_ARGS__};
#include "firmware/checks/program_ids.def"
#undef PROGRAM_IDS

/// Fixed, and so no part of the release data.
constexpr uint8_t pt7_f185_tbl[] = {1, 0x39};

constexpr uint8_t kFirmwareBit = programBitOf(kFirmwareColumn);
constexpr uint8_t kBootBiosBit = programBitOf(kBootBiosColumn);
constexpr uint8_t kSli1Bit = programBitOf(kSli1Column);
constexpr uint8_t kSli2Bit = programBitOf(kSli2Column);
constexpr uint8_t kSli3Bit = programBitOf(kSli3Column);

constexpr Acceptance kClassA{RM_SRA_AWC | RM_SRA_DWC, kFirmwareBit | kBootBiosBit | kSli1Bit | kSli2Bit};
constexpr Acceptance kClassB{kClassA.imageKinds | RM_SRA_BWC, kClassA.programTypes};
constexpr Acceptance kClassC{kClassB.imageKinds, kClassB.programTypes | kSli3Bit};
constexpr Acceptance kClassD{kClassC.imageKinds | RM_SRA_FWC, kClassC.programTypes};
constexpr Acceptance kClassE{kClassB.imageKinds, kFirmwareBit | kBootBiosBit | kSli3Bit};

constexpr FamilyTraces kMorvath{{"[CheckFuncFwPrg] MORVATH T2", "[CheckBootBiosPrg] MORVATH T3",
                                 "[CheckSli1Prg]  MORVATH T6", nullptr, "[CheckSli3Prg] MORVATH TB"},
                                nullptr,
                                "MORVATH"};
constexpr FamilyTraces kOstrelOemSingle{
    {"[CheckFuncFwPrg] OSTREL_OEM single T2", "[CheckBootBiosPrg] OSTREL_OEM single T3",
     "[CheckSli1Prg] O_OEM single T6", "[CheckSli2Prg] O_OEM single T7", "[CheckSli3Prg]OSTREL_OEM single TB"},
    "OSTREL_OEM",
    "OSTREL_OEM"};
constexpr FamilyTraces kOstrelOemDual{
    {"[CheckFuncFwPrg] OSTREL_OEM dual T2", "[CheckBootBiosPrg] OSTREL_OEM dual T3", "[CheckSli1Prg] O_OEM dual T6",
     "[CheckSli2Prg] O_OEM dual T7", "[CheckSli3Prg] OSTREL_OEM dual TB"},
    "OSTRELDC_OEM",
    "OSTRELDC_OEM"};
constexpr FamilyTraces kPellanOemSingle{
    {"[CheckFuncFwPrg] PELLAN_OEM single T2", "[CheckBootBiosPrg] P_OEM  single T3", "[CheckSli1Prg] P_OEM single T6",
     "[CheckSli2Prg] P_OEM single T7", "[CheckSli3Prg] PELLAN_OEM single TB"},
    "PELLAN_OEM",
    "PELLAN_OEM"};
constexpr FamilyTraces kPellanOemDual{
    {"[CheckFuncFwPrg] PELLAN_OEM dual T2", "[CheckBootBiosPrg] P_OEM dual T3", "[CheckSli1Prg] P_OEM dual T6",
     "[CheckSli2Prg] P_OEM dual T7", "[CheckSli3Prg] PELLAN_OEM dual TB"},
    "PELLANDC_OEM",
    "PELLANDC_OEM"};

// clang-format off
constexpr FamilyRules kFamilies[] = {
    {.families = {0x1AE5},
     .programs = {pt2_k08_tbl, pt3_k08_tbl, pt6_k08_tbl, pt7_k08_tbl, {}}, .hbaType = 0x01, .accepts = kClassA},
    {.families = {0x338F},
     .programs = {pt2_k18_tbl, pt3_k18_tbl, {}, pt7_ressan_tbl, ptB_ressan_tbl}, .awc = {0xF100}, .hbaType = 0x2E,
     .accepts = kClassC},
    {.families = {0xE100, 0xE10A, 0xE10C},
     .programs = {pt2_k24_tbl, pt3_k24_tbl, {}, {}, ptB_k24_tbl}, .awc = {0xE100}, .hbaType = 0x2F, .accepts = kClassE},
    {.families = {0xE131},
     .programs = {pt2_k02_tbl, pt3_k02_tbl, {}, {}, ptB_k02_tbl}, .awc = {0xE100}, .hbaType = 0x2F, .accepts = kClassE},
    {.families = {0xF011},
     .programs = {pt2_k18_smb_tbl, pt3_k18_smb_tbl, {}, pt7_k18_smb_tbl, ptB_k18_smb_tbl}, .awc = {0xF011},
     .hbaType = 0x29, .accepts = kClassC},
    {.families = {0xF015},
     .programs = {pt2_k18_mr_tbl, pt3_k18_mr_tbl, {}, pt7_k18_mr_tbl, ptB_k18_mr_tbl}, .awc = {0xF015}, .hbaType = 0x28,
     .accepts = kClassC},
    {.families = {0xF085},
     .programs = {pt2_k17_tbl, pt3_k17_tbl, pt6_k17_tbl, pt7_k17_tbl, {}}, .hbaType = 0x06, .accepts = kClassA},
    {.families = {0xF095, 0xF295},
     .programs = {pt2_k03_tbl, pt3_k03_tbl, pt6_k03_tbl, pt7_k03_tbl, {}}, .hbaType = 0x0A, .accepts = kClassA},
    {.families = {0xF098},
     .programs = {pt2_k16_tbl, pt3_k16_tbl, pt6_k16_tbl, pt7_k16_tbl, {}}, .awc = {0xF098},
     .currentAwc = CurrentAwc::SkippedSilently, .hbaType = 0x0C, .accepts = kClassB},
    {.families = {0xF0A1},
     .programs = {pt2_k06_tbl, pt3_k06_tbl, pt6_k06_tbl, pt7_k06_tbl, ptB_k06_tbl}, .awc = {0xF0A1}, .hbaType = 0x13,
     .accepts = kClassC},
    {.families = {0xF0A5, 0xFDA5},
     .programs = {pt2_k21_tbl, pt3_k21_tbl, pt6_k21_tbl, pt7_k21_tbl, ptB_k21_tbl}, .awc = {0xF0A5}, .hbaType = 0x11,
     .accepts = kClassC},
    {.families = {0xF0D1},
     .programs = {pt2_k14_tbl, pt3_k14_tbl, pt6_k14_tbl, pt7_k14_tbl, ptB_k14_tbl}, .awc = {0xF0D1}, .hbaType = 0x17,
     .accepts = kClassC},
    {.families = {0xF0D5},
     .programs = {pt2_k12_tbl, pt3_k12_tbl, pt6_k12_tbl, pt7_k12_tbl, ptB_k12_tbl}, .awc = {0xF0D5}, .hbaType = 0x16,
     .accepts = kClassC},
    {.families = {0xF0E1},
     .programs = {pt2_k25_tbl, pt3_k25_tbl, pt6_k25_tbl, pt7_k25_tbl, ptB_k25_tbl}, .awc = {0xF0E1}, .hbaType = 0x1B,
     .accepts = kClassC},
    {.families = {0xF0E5},
     .programs = {pt2_k23_tbl, pt3_k23_tbl, pt6_k23_tbl, pt7_k23_tbl, ptB_k23_tbl}, .awc = {0xF0E5}, .hbaType = 0x1A,
     .accepts = kClassC},
    {.families = {0xF0F5, 0xF0F6, 0xF0F7},
     .programs = {pt2_k15_tbl, pt3_k15_tbl, pt6_k15_tbl, pt7_k15_tbl, ptB_k15_tbl}, .awc = {0xF0F5}, .hbaType = 0x21,
     .accepts = kClassC, .traces = &kMorvath},
    {.families = {0xF100, 0xF10A},
     .programs = {pt2_k18_tbl, pt3_k18_tbl, {}, pt7_k18_tbl, {ptB_k18_tbl, ptB_k35_tbl}}, .awc = {0xF100},
     .hbaType = 0x27, .accepts = kClassC},
    {.families = {0xF104, 0xF111, 0xF112},
     .programs = {pt2_k18_tbl, pt3_k18_tbl, {}, pt7_k18_tbl, ptB_k18_tbl}, .awc = {0xF100}, .hbaType = 0x27,
     .accepts = kClassC},
    {.families = {0xF10B},
     .programs = {pt2_k18_tbl, pt3_k18_tbl, {}, pt7_k18_bl_tbl, ptB_k18_bl_tbl}, .awc = {0xF100}, .hbaType = 0x2E,
     .accepts = kClassC},
    {.families = {0xF180},
     .programs = {pt2_k07_tbl, pt3_k07_tbl, {}, pt7_k07_tbl, ptB_k07_tbl}, .awc = {0xF180}, .fwc = pt9_k07_tbl,
     .hbaType = 0x2B, .accepts = kClassD},
    {.families = {0xF185},
     .programs = {pt2_k17_tbl, pt3_k17_tbl, pt6_k17_tbl, pt7_f185_tbl, {}}, .downloadsUnchecked = true, .hbaType = 0x06,
     .accepts = kClassA, .borrowed = {0x05, kSli2Bit}},
    {.families = {0xF700},
     .programs = {pt2_k19_tbl, pt3_k19_tbl, pt6_k19_tbl, pt7_k19_tbl, {}}, .hbaType = 0x03, .accepts = kClassA},
    {.families = {0xF800},
     .programs = {pt2_k05_tbl, pt3_k05_tbl, pt6_k05_tbl, pt7_k05_tbl1, {}}, .hasVersionRule = true, .hbaType = 0x04,
     .accepts = kClassA},
    {.families = {0xF802},
     .programs = {pt2_k05_tbl, pt3_k05_tbl, pt6_k05_tbl, pt7_k05_tbl2, {}}, .verifiedSli2 = pt7_k05_tbl1,
     .hbaType = 0x04, .accepts = kClassA},
    {.families = {0xF900, 0xF902},
     .programs = {pt2_k04_tbl, pt3_k04_tbl, pt6_k04_tbl, pt7_k04_tbl, {}}, .hbaType = 0x07, .accepts = kClassA},
    {.families = {0xF912},
     .programs = {pt2_k03_tbl, pt3_k03_tbl, pt6_k03_tbl, pt7_k03_tbl, {}}, .downloadsUnchecked = true, .hbaType = 0x0A,
     .accepts = kClassA},
    {.families = {0xF980},
     .programs = {new_pt2_k32_tbl, pt3_k32_tbl, new_pt6_k32_tbl, new_pt7_k32_tbl, {}}, .awc = {0xF980},
     .currentAwc = CurrentAwc::SkippedSilently, .hbaType = 0x0D, .accepts = kClassB},
    {.families = {0xF98D},
     .programs = {pt2_k01_tbl, pt3_k32_tbl, pt6_k01_tbl, pt7_k01_tbl, {}}, .awc = {0xF980}, .hbaType = 0x0E,
     .accepts = kClassB, .borrowed = {0x0D, kBootBiosBit}},
    {.families = {0xFA00, 0xFA0D},
     .programs = {pt2_k20_tbl, pt3_k20_tbl, pt6_k20_tbl, pt7_k20_tbl, ptB_k20_tbl}, .awc = {0xFA00}, .hbaType = 0x0F,
     .accepts = kClassC},
    {.families = {0xFB00},
     .awc = {0xFB00}, .takesOnlyAwc = true, .currentAwc = CurrentAwc::Written},
    {.families = {0xFC00},
     .programs = {pt2_k20_tbl, pt3_k20_oem_tbl, pt6_k20_tbl, pt7_k20_tbl, ptB_k20_tbl}, .awc = {0xFA00},
     .hbaType = 0x1C, .accepts = kClassC, .borrowed = {0x0F, kFirmwareBit | kSli1Bit | kSli2Bit | kSli3Bit}},
    {.families = {0xFC10},
     .programs = {pt2_k09_oem_tbl, pt3_k09_oem_tbl, pt6_k09_oem_tbl, pt7_k09_oem_tbl, ptB_k09_oem_tbl},
     .awc = {0xFD00, Marker::Always}, .hbaType = 0x1D, .accepts = kClassC, .traces = &kOstrelOemSingle},
    {.families = {0xFC1D},
     .programs = {pt2_k09_oem2_tbl, pt3_k09_oem2_tbl, pt6_k09_oem2_tbl, pt7_k09_oem2_tbl, ptB_k09_oem2_tbl},
     .awc = {0xFD00, Marker::Always}, .hbaType = 0x1E, .accepts = kClassC, .traces = &kOstrelOemDual},
    {.families = {0xFC20},
     .programs = {pt2_k30_tbl, pt3_k30_tbl, pt6_k30_tbl, pt7_k30_tbl, ptB_k30_tbl}, .awc = {0xFE00, Marker::Always},
     .hbaType = 0x1F, .accepts = kClassC, .traces = &kPellanOemSingle},
    {.families = {0xFC2D},
     .programs = {pt2_k30_2_tbl, pt3_k30_2_tbl, pt6_k30_2_tbl, pt7_k30_2_tbl, ptB_k30_2_tbl},
     .awc = {0xFE00, Marker::Always}, .hbaType = 0x20, .accepts = kClassC, .traces = &kPellanOemDual},
    {.families = {0xFC40},
     .programs = {pt2_k18_tbl, pt3_k18_oem_tbl, {}, pt7_k18_tbl, ptB_k18_tbl}, .awc = {0xF100}, .hbaType = 0x2A,
     .accepts = kClassC},
    {.families = {0xFC50},
     .programs = {pt2_k24_tbl, pt3_k31_tbl, {}, {}, ptB_k24_tbl}, .awc = {0xE100}, .hbaType = 0x30, .accepts = kClassE},
    {.families = {0xFD00},
     .programs = {{pt2_k09_tbl, pt2_k10_tbl}, pt3_k09_tbl, pt6_k09_tbl, {pt7_k09_tbl, pt7_k10_tbl}, {ptB_k09_tbl,
                  ptB_k10_tbl}}, .awc = {0xFD00, Marker::OnOemPlatform}, .hbaType = 0x14, .accepts = kClassC},
    {.families = {0xFD0D},
     .programs = {{pt2_k09_2_tbl, pt2_k11_tbl}, pt3_k09_tbl, pt6_k09_2_tbl, {pt7_k09_2_tbl,
                  pt7_k11_tbl}, {ptB_k09_2_tbl, ptB_k11_tbl}}, .verifiedBootBios = pt3_k09_2_tbl,
     .awc = {0xFD00, Marker::OnOemPlatform}, .hbaType = 0x15, .accepts = kClassC},
    {.families = {0xFD11},
     .programs = {pt2_k09_ent_tbl, pt3_k09_ent_tbl, pt6_k09_ent_tbl, pt7_k09_ent_tbl, ptB_k09_ent_tbl},
     .awc = {0xFD00, Marker::Always}, .hbaType = 0x22, .accepts = kClassC},
    {.families = {0xFD12},
     .programs = {pt2_k09_2_ent_tbl, pt3_k09_2_ent_tbl, pt6_k09_2_ent_tbl, pt7_k09_2_ent_tbl, ptB_k09_2_ent_tbl},
     .awc = {0xFD00, Marker::Always}, .hbaType = 0x23, .accepts = kClassC},
    {.families = {0xFE00},
     .programs = {{pt2_k26_tbl, pt2_k27_tbl}, pt3_k26_tbl, pt6_k26_tbl, {pt7_k26_tbl, pt7_k27_tbl}, {ptB_k26_tbl,
                  ptB_k27_tbl}}, .awc = {0xFE00, Marker::OnOemPlatform}, .hbaType = 0x19, .accepts = kClassC,
     .tracesBootModel = true},
    {.families = {0xFE04},
     .programs = {pt2_k29_tbl, pt3_k29_tbl, pt6_k29_tbl, pt7_k29_tbl, ptB_k29_tbl}, .awc = {0xFE00, Marker::Always},
     .hbaType = 0x26, .accepts = kClassC},
    {.families = {0xFE05},
     .programs = {pt2_k13_tbl, pt3_k13_tbl, {}, pt7_k13_tbl, ptB_k13_tbl}, .awc = {0xFE05}, .hbaType = 0x2C,
     .accepts = kClassC},
    {.families = {0xFE0D},
     .programs = {{pt2_k26_2_tbl, pt2_k28_tbl}, pt3_k26_2_tbl, pt6_k26_2_tbl, {pt7_k26_2_tbl,
                  pt7_k28_tbl}, {ptB_k26_2_tbl, ptB_k28_tbl}}, .awc = {0xFE00, Marker::OnOemPlatform}, .hbaType = 0x18,
     .accepts = kClassC, .tracesBootModel = true},
    {.families = {0xFE11},
     .programs = {pt2_k26_ent_tbl, pt3_k26_ent_tbl, pt6_k26_ent_tbl, pt7_k26_ent_tbl, ptB_k26_ent_tbl},
     .awc = {0xFE00, Marker::Always}, .hbaType = 0x24, .accepts = kClassC},
    {.families = {0xFE12},
     .programs = {pt2_k26_2_ent_tbl, pt3_k26_2_ent_tbl, pt6_k26_2_ent_tbl, pt7_k26_2_ent_tbl, ptB_k26_2_ent_tbl},
     .awc = {0xFE00, Marker::Always}, .hbaType = 0x25, .accepts = kClassC},
    {.families = {0xFED5},
     .programs = {pt2_k13_tbl, pt3_k13_tbl, {}, pt7_k13_2_tbl, ptB_k13_2_tbl}, .awc = {0xFE05}, .hbaType = 0x2D,
     .accepts = kClassC},
};
// clang-format on

constexpr FamilyRules kUnknownFamily{};

struct SingleAreaFamily {
  uint16_t family;
  uint8_t initialPrograms[5];  ///< An IdTable.
};

constexpr SingleAreaFamily kSingleAreaFamilies[] = {
    {0x1AE5, {4, 0x01, 0x02, 0x09, 0x80}},
    {0xF700, {3, 0x11, 0x12, 0x90}},
    {0xF800, {4, 0x21, 0x22, 0x23, 0xA0}},
    {0xF900, {4, 0x41, 0x42, 0x43, 0xC0}},
    {0xF085, {1, 0xB0}},
    {0xF095, {1, 0xD0}},
    {0xF980, {3, 0x61, 0x63, 0xE0}},
    {0xF098, {4, 0x71, 0x72, 0x73, 0xF0}},
};

constexpr std::array<uint8_t, kColumnCount> kColumnTypes{FUNC_FIRMWARE, BOOT_BIOS, SLI1_OVERLAY, SLI2_OVERLAY,
                                                         SLI3_OVERLAY};

}  // namespace

uint16_t checkId(uint8_t id, IdTable table) { return std::count(table + 1, table + 1 + table[0], id) != 0 ? 0 : 1; }

std::optional<Column> columnOf(uint8_t programType) {
  const auto found = std::find(kColumnTypes.begin(), kColumnTypes.end(), programType);
  if (found == kColumnTypes.end()) return std::nullopt;
  return static_cast<Column>(found - kColumnTypes.begin());
}

IdTable FamilyRules::downloadIds(Column column, bool oemPlatform) const {
  return downloadsUnchecked ? nullptr : programs[column].on(oemPlatform);
}

IdTable FamilyRules::verifiedIds(Column column, bool oemPlatform) const {
  if (column == kBootBiosColumn && verifiedBootBios != nullptr) return verifiedBootBios;
  if (column == kSli2Column && verifiedSli2 != nullptr) return verifiedSli2;
  return programs[column].on(oemPlatform);
}

const FamilyRules& rulesOf(uint32_t family) {
  if (family == 0) return kUnknownFamily;
  for (const FamilyRules& row : kFamilies) {
    if (std::count(row.families.begin(), row.families.end(), family) != 0) return row;
  }
  return kUnknownFamily;
}

bool isSingleAreaFamily(uint32_t family) {
  return std::any_of(std::begin(kSingleAreaFamilies), std::end(kSingleAreaFamilies),
                     [family](const SingleAreaFamily& row) { return row.family == family; });
}

uint32_t familyOfInitialProgram(uint8_t id) {
  for (const SingleAreaFamily& row : kSingleAreaFamilies) {
    if (checkId(id, row.initialPrograms) == 0) return row.family;
  }
  return 0;
}

}  // namespace hbarm
