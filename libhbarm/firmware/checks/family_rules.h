// Which images each of the older adapter families takes. Downloads and verification read the same row; where they
// judge differently, the row has a cell for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace hbarm {

/// Takes no PRG image.
inline constexpr uint32_t kFamilyWithoutPrograms = 0xF300;

/// A count, and that many accepted program id bytes.
using IdTable = const uint8_t*;

/// 0 when the table lists the id, otherwise 1.
uint16_t checkId(uint8_t id, IdTable table);

/// The program types that have id tables, which are also those with a slot in the wakeup parameters.
enum Column : uint8_t { kFirmwareColumn, kBootBiosColumn, kSli1Column, kSli2Column, kSli3Column, kColumnCount };

std::optional<Column> columnOf(uint8_t programType);

/// How a resource record names the program type.
constexpr uint8_t programBitOf(Column column) { return static_cast<uint8_t>(1U << column); }

/// The ids that one program type may have. Without a table it is not looked up.
struct IdCell {
  constexpr IdCell(IdTable table = nullptr, IdTable oemTable = nullptr) : table(table), oemTable(oemTable) {}

  constexpr IdTable on(bool oemPlatform) const { return oemPlatform && oemTable != nullptr ? oemTable : table; }

  IdTable table;
  IdTable oemTable;
};

enum class Marker : uint8_t { NotNeeded, OnOemPlatform, Always };

struct AwcCell {
  uint16_t imageFamily = 0;  ///< 0: the family's flash has no load areas.
  Marker marker = Marker::NotNeeded;
};

/// What becomes of an ALL file's AWC area when the adapter already runs that version.
enum class CurrentAwc : uint8_t { Skipped, SkippedSilently, Written };

/// Bits of Rsc_subtype and of Rsc_progtype.
struct Acceptance {
  uint16_t imageKinds = 0;
  uint8_t programTypes = 0;
};

/// Program types that an edition shares with its base family, and that so carry the base family's Hba_type.
struct BorrowedPrograms {
  uint8_t hbaType = 0;
  uint8_t programTypes = 0;
};

/// How the log names the few families that it speaks of.
struct FamilyTraces {
  std::array<const char*, kColumnCount> programChecks;
  const char* dwcRefusal;
  const char* bwcRefusal;
};

struct FamilyRules {
  bool hasLoadAreas() const { return awc.imageFamily != 0; }
  IdTable downloadIds(Column column, bool oemPlatform) const;
  IdTable verifiedIds(Column column, bool oemPlatform) const;
  uint8_t hbaTypeOfProgram(uint8_t programBit) const {
    return (borrowed.programTypes & programBit) != 0 ? borrowed.hbaType : hbaType;
  }

  std::array<uint16_t, 3> families{};

  /// A DWC area is looked up as an SLI-2 program is, a BWC area as a boot BIOS.
  IdCell programs[kColumnCount]{};
  bool hasVersionRule = false;
  bool downloadsUnchecked = false;  ///< Only verification knows the family.
  IdTable verifiedBootBios = nullptr;
  IdTable verifiedSli2 = nullptr;

  AwcCell awc{};
  bool takesOnlyAwc = false;
  CurrentAwc currentAwc = CurrentAwc::Skipped;
  IdTable fwc = nullptr;

  uint8_t hbaType = 0;  ///< 0: verification accepts nothing.
  Acceptance accepts{};
  BorrowedPrograms borrowed{};

  const FamilyTraces* traces = nullptr;
  bool tracesBootModel = false;
};

/// An unknown family has an empty row: it passes the program checks and fails the area checks.
const FamilyRules& rulesOf(uint32_t family);

/// Whether images for the family can be a single area that is written by address.
bool isSingleAreaFamily(uint32_t family);

/// The family that such an image is for, by the id byte of its functional firmware; 0 for none.
uint32_t familyOfInitialProgram(uint8_t id);

}  // namespace hbarm
