/*
 * Writes each byte high digit first and puts the separator before every byte but the first: 0x1A,
 * 0x0B with ":" gives "1a:0b".
 */
#include "runtime/wwn.h"

namespace hbarm {

std::string hexText(Bytes bytes, std::string_view separator, HexCase letters) {
  const std::string_view digits = letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : bytes) {
    if (!text.empty()) text += separator;
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
  }
  return text;
}

}  // namespace hbarm
