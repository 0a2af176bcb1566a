// IPv4, IPv6 and MAC addresses as bytes in wire order, and as the provider writes them.
#pragma once

#include <hbarm/mal/values.h>

#include <array>
#include <span>
#include <string_view>

#include "mal/client/value.h"

namespace hbarm {

using Ipv4Bytes = std::span<const uint8_t, 4>;
using Ipv6Bytes = std::span<const uint8_t, 16>;
using MacBytes = std::span<const uint8_t, 6>;

/// Tells an IPv4 text from an IPv6 one, and no more: the numbers are not checked.
bool IsIpv4(const char* text);

bool isIpAddressAllZeros(Ipv4Bytes address);
bool isIpv6AddressAllZeros(Ipv6Bytes address);

// Whether a caller gave an address to apply: one that is neither all zeros nor all ones.
bool isNewIpAddress(Ipv4Bytes address);
bool isNewIpv6Address(Ipv6Bytes address);
bool isNewMacAddress(MacBytes address);

/// Eight groups of four digits, never compressed: `text` takes 40 bytes.
void Ipv6AddressToString(Ipv6Bytes address, std::span<char> text);

namespace mal {

Value ipv4Text(Ipv4Bytes address);
Value ipv6Text(Ipv6Bytes address);
Value macText(MacBytes address);
/// Of an address that was passed by value, its first byte lowest.
std::array<uint8_t, 6> macBytes(uint64_t address);

// Of the half that `flags` selects.
Value addressText(const MAL_IP_ADDRESS& address, uint8_t flags);
bool isGiven(const MAL_IP_ADDRESS& address, uint8_t flags);

/// All zeros unless the text begins with a digit and has four pieces.
std::array<uint8_t, 4> parseIpv4(std::string_view text);
/// False when the text has fewer than six groups; those that it has are stored.
bool parseMac(std::string_view text, std::span<uint8_t> address);

}  // namespace mal
}  // namespace hbarm
