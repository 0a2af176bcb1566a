// The expansion ROM, from which the host boots: a copy of one boot BIOS program of the flash.
#pragma once

#include <hbarm/firmware.h>

#include "firmware/image/absolute_image.h"

namespace hbarm {

// Each looks the ROM's program up in the flash, loads the ROM again and writes the record. They tell whether they did.

/// For a board whose boot BIOS is switched off.
bool maintainBootBios_DWC1(uint32_t board, RM_WAKEUP_REGION& wakeup);

/// For one whose boot BIOS is on.
bool maintainBootBios_DWC2(uint32_t board, RM_WAKEUP_REGION& wakeup);

/// Falls back to `newIdWord` when the ROM's program is no longer in the flash.
bool maintainBootBios_BWC(uint32_t board, RM_WAKEUP_REGION& wakeup, uint32_t newIdWord);

/// Brings the record, and for an ALL file the ROM, in line with a BWC area that was just written. Always 1.
uint32_t BuildWakeupParms2Mb_BWC(uint32_t board, FileKind kind, const AifHeader& header, RM_WAKEUP_REGION& wakeup);

}  // namespace hbarm
