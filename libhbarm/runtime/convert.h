// The texts and numbers of the feature model and the converged model.
#pragma once

#include <hbarm/types.h>

#include <ios>
#include <string>
#include <string_view>

namespace hbarm {

namespace Convert {  // NOLINT(readability-identifier-naming): the name belongs to the interface.

/// "ff": hexadecimal without leading zeros.
std::string toString(uint8_t value);
/// Six bytes that begin with two zeros are a MAC address and give twelve digits; anything else is text.
std::string toString(const uint8_t* data, uint64_t length);
/// "10:00:02:56:4b:00:00:01"
std::string toString(const HBA_NAME* name);
/// "02-56-4b-00-00-01"
std::string MACtoString(const uint8_t* mac);

/// Decimal, or hexadecimal from the third character when the text holds "0x". 0 without a digit.
int32_t StringToInt32(std::string_view text);
/// From `n` to `n` + 9.
int32_t GenerateRandomNear(int32_t n);
bool isValidMACAddress(const uint8_t* mac);

}  // namespace Convert

std::string ConvertHexToString(uint16_t value, std::ios_base& (*base)(std::ios_base&));

}  // namespace hbarm
