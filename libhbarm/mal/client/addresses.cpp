#include "mal/client/addresses.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/bytes.h"

namespace hbarm {
namespace {

constexpr unsigned kIpv6Groups = 8;
constexpr size_t kGroupDigits = 4;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNew(Bytes address) {
  return !allZero(address) && !std::all_of(address.begin(), address.end(), [](uint8_t byte) { return byte == 0xFF; });
}

struct Ipv6Shape {
  unsigned colons = 0;
  std::optional<unsigned> gap;  ///< The group at which "::" stands.
};

std::optional<Ipv6Shape> shapeOf(std::string_view text) {
  Ipv6Shape shape;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != ':') continue;
    ++shape.colons;
    if (text.substr(at, 2) != "::") continue;
    if (shape.gap) return std::nullopt;
    shape.gap = at == 0 ? 0 : shape.colons;
    ++shape.colons;
    ++at;
  }
  if (shape.colons >= kIpv6Groups || (!shape.gap && shape.colons != kIpv6Groups - 1)) return std::nullopt;
  return shape;
}

/// Laxer than inet_pton on purpose: whatever follows the groups (a zone, a prefix length, a dotted tail) is dropped.
std::array<uint8_t, 16> parseIpv6(char* text) {
  constexpr size_t kShortestText = 3;
  if (std::strlen(text) < kShortestText) return {};
  text[std::strspn(text, "0123456789abcdefABCDEF:")] = '\0';
  const auto shape = shapeOf(text);
  if (!shape) return {};

  std::array<uint8_t, 16> address{};
  for (unsigned index = 0; index < kIpv6Groups; ++index) {
    const char* const group = mal::cutToken(text, ":");
    if (group == nullptr) break;
    if (std::strlen(group) > kGroupDigits) return {};
    // A leading "::" has both of its colons to itself; elsewhere one of them ends the group in front.
    if (shape->gap == index) index += kIpv6Groups - shape->colons + (index == 0 ? 1 : 0);
    ByteWriter(address, sizeof(uint16_t) * index).be16(leadingNumber<uint16_t>(group, 16).value_or(0));
  }
  return address;
}

}  // namespace

bool IsIpv4(const char* text) {
  constexpr unsigned kDots = 3;
  constexpr unsigned kTooManyDigits = 4;
  unsigned dots = 0;
  unsigned digits = 0;
  for (const char c : textOrEmpty(text)) {
    if (c != '.' && !isDigit(c)) return false;
    dots += c == '.';
    digits = c == '.' ? 0 : digits + 1;
    if (digits == kTooManyDigits || dots > kDots) break;
  }
  return dots == kDots;
}

bool isIpAddressAllZeros(Ipv4Bytes address) { return allZero(address); }
bool isIpv6AddressAllZeros(Ipv6Bytes address) { return allZero(address); }

bool isNewIpAddress(Ipv4Bytes address) { return isNew(address); }
bool isNewIpv6Address(Ipv6Bytes address) { return isNew(address); }
bool isNewMacAddress(MacBytes address) { return isNew(address); }

void Ipv6AddressToString(Ipv6Bytes address, std::span<char> text) {
  const auto group = [address](size_t index) { return ByteReader(address, sizeof(uint16_t) * index).be16(); };
  formatInto(text, "%04x:%04x:%04x:%04x:%04x:%04x:%04x:%04x", group(0), group(1), group(2), group(3), group(4),
             group(5), group(6), group(7));
}

namespace mal {

Value ipv4Text(Ipv4Bytes address) {
  Value text;
  formatInto(text.buffer(), "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
  return text;
}

Value ipv6Text(Ipv6Bytes address) {
  Value text;
  Ipv6AddressToString(address, text.buffer());
  return text;
}

Value macText(MacBytes address) {
  Value text;
  formatInto(text.buffer(), "%02x-%02x-%02x-%02x-%02x-%02x", address[0], address[1], address[2], address[3], address[4],
             address[5]);
  return text;
}

std::array<uint8_t, 6> macBytes(uint64_t address) {
  return ByteReader(bytesOf(address)).read<std::array<uint8_t, 6>>();
}

Value addressText(const MAL_IP_ADDRESS& address, uint8_t flags) {
  return (flags & MAL_FLAG_IPV6) != 0 ? ipv6Text(address.IPv6.address) : ipv4Text(address.IPv4);
}

bool isGiven(const MAL_IP_ADDRESS& address, uint8_t flags) {
  return (flags & MAL_FLAG_IPV6) != 0 ? isNewIpv6Address(address.IPv6.address) : isNewIpAddress(address.IPv4);
}

std::array<uint8_t, 4> parseIpv4(std::string_view text) {
  if (text.empty() || !isDigit(text.front())) return {};
  std::array<uint8_t, 4> address{};
  for (uint8_t& byte : address) {
    const std::string_view piece = nextToken(text, ".");
    if (piece.empty()) return {};
    byte = static_cast<uint8_t>(parseDecimal(piece));
  }
  return address;
}

bool parseMac(std::string_view text, std::span<uint8_t> address) {
  for (uint8_t& byte : address) {
    const std::string_view group = nextToken(text, "-:");
    if (group.empty()) return false;
    byte = parseByte(group);
  }
  return true;
}

}  // namespace mal
}  // namespace hbarm

using namespace hbarm;

void MAL_IPv6_StrToBin(char* text, uint8_t address[16]) {
  const auto parsed = parseIpv6(text);
  std::copy(parsed.begin(), parsed.end(), address);
}
