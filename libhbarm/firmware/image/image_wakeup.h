// The wakeup parameters that the programs inside a single-area image amount to.
#pragma once

#include <hbarm/firmware.h>

#include "firmware/image/absolute_image.h"

namespace hbarm {

// What the builders answer when nothing failed. Only with the second have they written the record.
inline constexpr uint32_t kNoSlotFilled = 0;
inline constexpr uint32_t kSlotsFilled = 1;

/// Where the family's flash keeps its programs.
constexpr uint32_t programBaseOf(uint32_t family) {
  return family == 0xF980 || family == 0xF098 ? kHighProgramBase : kProgramBase;
}

/// False for a type of program that has no slot.
bool storeInSlot(RM_WAKEUP_REGION& wakeup, const RM_PROG_ID& program);

// Both read the header from a file at its start.

/// Starts from the board's record. Fails with RM_RAW_FILE_READ, or as the read of that record did; never with 1.
uint32_t BuildWakeupParms(uint32_t board, ImageFile& file, AifHeader& header, RM_WAKEUP_REGION& wakeup);

/// Starts from an empty record, and so needs no adapter.
uint32_t FwBuildWakeupParms(ImageFile& file, AifHeader& header, RM_WAKEUP_REGION& wakeup);

}  // namespace hbarm
