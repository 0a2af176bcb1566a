/*
 * Copies blocks first and then reverses 32-bit words in the destination, for whole blocks or for
 * chosen fields only.
 */
#include "runtime/byte_order.h"

#include "base/bytes.h"

uint32_t gHostEndian;

namespace hbarm {

uint32_t SwapDataBlock(void* destination, const void* source, uint32_t byteCount) {
  // Rounds down: 10 bytes give 2 words, and the last 2 bytes are not copied.
  const uint32_t wordCount = byteCount / sizeof(uint32_t);
  const MutableBytes words = mutableBytesAt(destination, wordCount * sizeof(uint32_t));
  copyBytes(words, bytesAt(source, words.size()));
  swapWords(words);
  return wordCount;
}

void SwapScsiSenseBlock(uint8_t* destination, const uint8_t* source, uint32_t length) {
  constexpr uint32_t kSenseSize = 18;
  constexpr size_t kInformation = 3;
  constexpr size_t kCommandInformation = 8;

  const MutableBytes sense(destination, std::min(length, kSenseSize));
  copyBytes(sense, {source, sense.size()});
  if (gHostEndian != 0) return;
  for (const size_t field : {kInformation, kCommandInformation}) {
    // A field cut off by a short length stays as copied: with 10 bytes the field at 3 is swapped,
    // the one at 8 is not.
    if (field + sizeof(uint32_t) <= sense.size()) swapWords(sense.subspan(field, sizeof(uint32_t)));
  }
}

}  // namespace hbarm
