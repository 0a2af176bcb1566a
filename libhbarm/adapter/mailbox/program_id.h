// What a program id says, and its texts.
#pragma once

#include <hbarm/adapter_records.h>

#include <string>
#include <string_view>

namespace hbarm {

enum ProgramType : uint8_t {
  TEST_PROGRAM = 0,
  UTIL_PROGRAM = 1,
  FUNC_FIRMWARE = 2,
  BOOT_BIOS = 3,
  CONFIG_DATA = 4,
  SEQUENCER_CODE = 5,
  SLI1_OVERLAY = 6,
  SLI2_OVERLAY = 7,
  GASKET = 8,
  HARDWARE_IMAGE = 9,
  SLI3_OVERLAY = 11,
  UNUSED_SPACE = 12,
};

constexpr uint8_t programType(const RM_PROG_ID& id) { return static_cast<uint8_t>(id.word0 >> 24); }
/// The adapter family in bits 3-7 and the kind of image in bits 0-2.
constexpr uint8_t programCode(const RM_PROG_ID& id) { return static_cast<uint8_t>(id.word0 >> 16); }
constexpr uint8_t programVersion(const RM_PROG_ID& id) { return static_cast<uint8_t>(id.word0 >> 8); }
constexpr uint8_t programRevision(const RM_PROG_ID& id) { return static_cast<uint8_t>(id.word0); }
constexpr bool isFreeEntry(const RM_PROG_ID& id) { return id.word0 == 0 || id.word0 == 0xFFFFFFFF; }

std::string_view GetProgramTypeString(const RM_PROG_ID& id);

// The texts below depend on the first word alone, so a revision word of a mailbox reply is passed as `{word}`.

/// "2.12b7"
std::string GetVersionString(const RM_PROG_ID& id);
std::string ShowEncodedRevHelper(const RM_PROG_ID& id);
/// The same, but empty for an id that holds no version.
std::string ShowEncodedRev(const RM_PROG_ID& id);
/// The form for boot code, with family and kind in front: "UB2.12B7".
std::string show_encoded_rev1(const RM_PROG_ID& id);

}  // namespace hbarm
