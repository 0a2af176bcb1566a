#include "adapter/mailbox/program_id.h"

#include "base/text.h"

namespace hbarm {
namespace {

constexpr std::string_view kTypeNames[] = {
    "Test Program",
    "Utility Program",
    "Functional Firmware",
    "Boot Bios Firmware ",
    "Configuration Data",
    "Sequencer Code",
    "SLI-1 Overlay",
    "SLI-2 Overlay",
    "Gasket",
    "Hardware Image",
    "Unknown",
    "SLI-3 Overlay",
    "Unused Space",
};

constexpr uint8_t kFcodeMinorVersion = 2;
constexpr uint8_t kUniversalMinorVersion = 3;

struct BootCodeFamily {
  uint8_t value;
  char letter;             ///< A placeholder for the maker's name of the generation.
  std::string_view kinds;  ///< The letter of each kind of image; a blank where the family has none.
};

constexpr std::string_view kKindsWithR = " BOCREP ";
constexpr std::string_view kKindsWithL = " BOCLEPU";
constexpr std::string_view kEarlyKinds = " BOC EP ";
constexpr std::string_view kLaterKinds = " BOC EPU";

constexpr BootCodeFamily kBootCodeFamilies[] = {
    {0, 'A', " B      "},   {2, 'B', kKindsWithR},  {3, 'C', kKindsWithL},  {4, 'D', kKindsWithR},
    {5, 'E', kKindsWithL},  {6, 'F', kEarlyKinds},  {8, 'G', kKindsWithR},  {9, 'H', kKindsWithL},
    {10, 'I', kEarlyKinds}, {11, 'J', " BO    U"},  {12, 'K', " BOCREPU"},  {14, 'L', kLaterKinds},
    {15, 'M', kKindsWithL}, {16, 'N', kLaterKinds}, {18, 'O', kLaterKinds}, {20, 'P', kLaterKinds},
    {21, 'Q', kKindsWithL}, {22, 'R', kLaterKinds}, {24, 'S', kKindsWithL}, {26, 'T', kLaterKinds},
    {28, 'U', kKindsWithL}, {30, 'V', kLaterKinds},
};

std::string bootCodeLetters(uint8_t code) {
  constexpr uint8_t kAlias = 128;
  constexpr uint8_t kAliasMeans = 73;
  if (code == kAlias) code = kAliasMeans;
  for (const BootCodeFamily& family : kBootCodeFamilies) {
    const char kind = family.kinds[code & 7];
    if (family.value == code >> 3 && kind != ' ') return {family.letter, kind};
  }
  return "XX";
}

}  // namespace

std::string_view GetProgramTypeString(const RM_PROG_ID& id) {
  if (isFreeEntry(id)) return kTypeNames[UNUSED_SPACE];
  if (programType(id) > UNUSED_SPACE) return "Unknown Program Type";
  if (programType(id) == BOOT_BIOS) {
    const uint8_t minor = programVersion(id) & 0x0F;
    if (minor == kFcodeMinorVersion) return "Fcode Firmware ";
    if (minor == kUniversalMinorVersion) return "Universal Firmware ";
  }
  return kTypeNames[programType(id)];
}

std::string GetVersionString(const RM_PROG_ID& id) {
  const uint8_t version = programVersion(id);
  const uint8_t revision = programRevision(id);
  const char release = "nabx"[revision >> 4 & 3];
  const int number = revision & 0x0F;
  std::string text = formatText("%d.%d%d", version >> 4, version & 0x0F, revision >> 6);
  if (release != 'x' || number != 0) text += formatText("%c%d", release, number);
  return text;
}

std::string ShowEncodedRevHelper(const RM_PROG_ID& id) { return GetVersionString(id); }

std::string ShowEncodedRev(const RM_PROG_ID& id) {
  const bool versionless = programType(id) == 0 && programVersion(id) == 0 && programRevision(id) >> 6 == 0;
  return versionless ? std::string() : ShowEncodedRevHelper(id);
}

std::string show_encoded_rev1(const RM_PROG_ID& id) {
  return bootCodeLetters(programCode(id)) + upperCase(GetVersionString(id));
}

}  // namespace hbarm
