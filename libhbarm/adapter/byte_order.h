// Byte order and the checksum of firmware images.
#pragma once

#include "base/bytes.h"

namespace hbarm {

bool isBigEndian();
/// Reverses all the bytes.
void SwapSizeN(MutableBytes bytes);
/// Copies the whole words that both sides hold, with the bytes of each reversed.
void SwapBytes(Bytes from, MutableBytes to);
inline constexpr uint32_t kChecksumSeed = 0xAAAAAAAA;

/// 0 for the words of a sound program header.
uint32_t ValidateChecksum(std::span<const uint32_t> words);

}  // namespace hbarm
