#pragma once

#include <hbarm/library.h>

#include <cstdint>

namespace hbarm {

/// Copies the whole words among `byteCount` bytes, each reversed, and returns their number. The two blocks may be the
/// same one, and need not be aligned.
uint32_t SwapDataBlock(void* destination, const void* source, uint32_t byteCount);

/// Copies fixed-format sense data, 18 bytes at most, with its two 32-bit fields in the host's order.
void SwapScsiSenseBlock(uint8_t* destination, const uint8_t* source, uint32_t length);

}  // namespace hbarm
