#include "adapter/byte_order.h"

#include <bit>

namespace hbarm {

bool isBigEndian() { return std::endian::native == std::endian::big; }

void SwapSizeN(MutableBytes bytes) { std::reverse(bytes.begin(), bytes.end()); }

void SwapBytes(Bytes from, MutableBytes to) { swapWords(to.first(copyBytes(to, from.first(from.size() / 4 * 4)))); }

uint32_t ValidateChecksum(std::span<const uint32_t> words) {
  uint32_t sum = kChecksumSeed;
  for (const uint32_t word : words) sum = std::rotl(sum, 1) ^ word;
  return std::rotl(sum, 1);
}

}  // namespace hbarm
