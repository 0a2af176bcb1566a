#pragma once

#include <hbarm/types.h>

#include <algorithm>
#include <array>
#include <compare>
#include <string>

#include "base/bytes.h"

// Beside HBA_NAME itself, where the standard containers look for them.
inline std::strong_ordering operator<=>(const HBA_NAME& a, const HBA_NAME& b) {
  return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) <=> 0;
}
inline bool operator==(const HBA_NAME& a, const HBA_NAME& b) { return (a <=> b) == 0; }

namespace hbarm {

inline bool isZero(const HBA_NAME& name) { return name == HBA_NAME{}; }

/// A MAC address fills the front of a name.
inline constexpr size_t kMacSize = 6;

inline constexpr char kHexDigits[] = "0123456789abcdefABCDEF";

constexpr bool onlyHexDigits(std::string_view text) { return text.find_first_not_of(kHexDigits) == text.npos; }

enum class HexCase { Lower, Upper };

/// Two hexadecimal digits a byte, with the separator between them.
std::string hexText(Bytes bytes, std::string_view separator = "", HexCase letters = HexCase::Lower);

/// "10:00:02:56:4b:00:00:01"
inline std::string wwnText(const HBA_NAME& name, HexCase letters = HexCase::Lower) {
  return hexText(name.wwn, ":", letters);
}

}  // namespace hbarm
