// The wakeup parameters of a board before SLI-4. Nothing is cached, and a change takes effect at the next reset.
#pragma once

#include <hbarm/adapter_records.h>

namespace hbarm {

/// A failure leaves the record alone.
uint32_t ReadWakeupParms(uint32_t board, RM_WAKEUP_REGION& wakeup);
/// Writes the whole record.
uint32_t UpdateAbsWakeupParms(uint32_t board, const RM_WAKEUP_REGION& wakeup);

/// Where the record keeps a program of this type; null for a type that the adapter does not start with.
RM_PROG_ID* wakeupSlot(RM_WAKEUP_REGION& wakeup, uint8_t type);

/// 1 when the program is in its slot, else 0; or the status of a failed read, which can be 1 too.
uint32_t IsWakeupImage(uint32_t board, const RM_PROG_ID& id);

// These two put a program into its slot, or answer RM_RAW_NO_WAKEUP_SLOT. A boot BIOS also goes into the expansion
// ROM, where there is one.

uint32_t UpdateWakeupParms(uint32_t board, const RM_PROG_ID& id);
/// Changes the caller's record instead of the adapter's. A test program succeeds and changes nothing.
uint32_t UpdateTempWakeupParms(uint32_t board, const RM_PROG_ID& id, RM_WAKEUP_REGION& wakeup);

/// Empties the boot BIOS slot; the expansion ROM stays as it is.
uint32_t DisableBootBios(uint32_t board);

/// Has the adapter copy the program of EROM_prog_wd into its expansion ROM, then writes the record unless told not to.
uint32_t processLoadExpRom(uint32_t board, const RM_WAKEUP_REGION& wakeup, bool skipRegionWrite);

}  // namespace hbarm
