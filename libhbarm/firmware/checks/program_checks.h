// Whether a program suits an adapter, by the adapter's own list or by its family's id tables.
#pragma once

#include <hbarm/firmware_verification.h>

#include <string_view>

#include "adapter/mailbox/program_id.h"
#include "firmware/checks/family_rules.h"

namespace hbarm {

/// What the adapter's VPD says about a program. The numbers are those of fVerified.
enum class VpdVerdict : uint8_t {
  NoList = RM_VERIFIED_NO_LIST,
  Listed = RM_VERIFIED_LISTED,
  Unlisted = RM_VERIFIED_UNLISTED
};

constexpr int numberOf(VpdVerdict verdict) { return static_cast<int>(verdict); }

/// The adapter that an image is judged for.
struct ImageTarget {
  VpdVerdict verdictOn(const RM_PROG_ID& program) const;

  /// An adapter with a list takes only what is on it and test programs, unless it sits in an OEM platform.
  bool excludes(const RM_PROG_ID& program) const;

  int oemFlag() const { return oemPlatform ? RM_VERIFIED_OEM_PLATFORM : 0; }

  uint32_t family = 0;
  std::string_view vpdProgramTypes;  ///< Empty when the adapter has no list.
  bool oemPlatform = false;
};

// 0 also when the family has no table for the type; otherwise RM_RAW_INCOMPATIBLE_IMAGE or RM_RAW_VERSION_REFUSED.
uint32_t CheckFuncFwPrg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform);
uint32_t CheckBootBiosPrg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform);
uint32_t CheckSli1Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform);
uint32_t CheckSli2Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform);
uint32_t CheckSli3Prg(uint32_t family, const RM_PROG_ID& program, bool oemPlatform);

/// The one of those five that belongs to the column.
uint32_t checkProgram(Column column, const ImageTarget& target, const RM_PROG_ID& program);

/// The versions that family 0xF800 cannot run.
bool breaksVersionRule(const RM_PROG_ID& program);

/// Whether the program is of the early kind that is too large for a Nordel flash to hold twice.
bool IsLargeSizeNordelDwcPrg(RM_PROG_ID program);

}  // namespace hbarm
