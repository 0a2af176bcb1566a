// Whole regions, by the callbacks of SLI-4 boards or the mailboxes of older ones.
#pragma once

#include <hlk/regions.h>

#include "base/bytes.h"

namespace hlk {

/// The region's size in bytes; 0, with a line in the log, for a region that this library does not handle.
uint32_t valid_region(uint32_t region);

/// Whether a read's result says that the adapter has no such region.
constexpr bool isAbsent(uint32_t result) {
  return result == HLK_REGION_NOT_INITIALIZED || result == HLK_REGION_EMPTY || result == HLK_REGION_INVALID;
}

enum class RegionPath { Callbacks, Mailboxes };

/// Reads a region from its start. `length` receives the number of bytes read.
uint32_t readRegion(uint32_t board, RegionPath path, uint32_t region, MutableBytes buffer, uint32_t& length);
uint32_t LEG_IssueDumpMBox(uint32_t board, MutableBytes buffer, uint32_t region, uint32_t& length);

/// Gives the call's result when that failed, else the adapter's mailbox status.
uint32_t updateRegion(uint32_t board, uint32_t region, Bytes data);
uint32_t updateRegionByMailbox(uint32_t board, uint32_t region, Bytes data);

}  // namespace hlk
