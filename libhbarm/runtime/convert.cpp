/*
 * Turns bytes, names and numbers into text and text into numbers; the functions share no state of
 * their own, and the pointer overloads of toString and MACtoString answer null with an empty text.
 */
#include "runtime/convert.h"

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "base/text.h"
#include "runtime/wwn.h"

namespace hbarm {

std::string Convert::toString(uint8_t value) { return formatText("%x", value); }

std::string Convert::toString(const uint8_t* data, uint64_t length) {
  if (data == nullptr) return {};
  if (length == kMacSize && data[0] == 0 && data[1] == 0) return hexText({data, kMacSize});
  return std::string(textOf({reinterpret_cast<const char*>(data), length}));
}

std::string Convert::toString(const HBA_NAME* name) { return name != nullptr ? wwnText(*name) : ""; }

std::string Convert::MACtoString(const uint8_t* mac) { return mac != nullptr ? hexText({mac, kMacSize}, "-") : ""; }

int32_t Convert::StringToInt32(std::string_view text) {
  const bool hexadecimal = contains(text, "0x");
  const std::string digits(hexadecimal ? text.substr(2) : text);
  // Parsing stops at the first character that is no digit of the base: "0x1F" gives 31, "12ab"
  // gives 12.
  return static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, hexadecimal ? 16 : 10));
}

int32_t Convert::GenerateRandomNear(int32_t n) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // Adding in 64 bits avoids signed overflow when n is near the largest int32_t.
  return static_cast<int32_t>(int64_t{n} + std::rand() % 10);
}

bool Convert::isValidMACAddress(const uint8_t* mac) { return !allZero({mac, kMacSize}); }

std::string ConvertHexToString(uint16_t value, std::ios_base& (*base)(std::ios_base&)) {
  std::ostringstream text;
  // The classic locale keeps a global locale's digit grouping out: 4096 in decimal stays "4096".
  text.imbue(std::locale::classic());
  text << base << value;
  return text.str();
}

}  // namespace hbarm
