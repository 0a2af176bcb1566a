// The driver's refusals that several topics share.
#pragma once

#include "sim/driver/request.h"

namespace sim::refusal {

inline constexpr Status kNoConnection = 0x0BAD000A;
inline constexpr Status kBadParameter = 0x0BAD000E;
inline constexpr Status kNotSupported = 0x0BAD0020;
inline constexpr Status kNoResponse = 0x0BAD0021;
inline constexpr Status kNotEnabled = 0x0BAD0030;

}  // namespace sim::refusal
