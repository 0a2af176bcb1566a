// The ids that belong to the maker and its OEMs. These are placeholders: an owner replaces them here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace maker {

inline constexpr uint16_t kVendorId = 0x5A10;
inline constexpr uint16_t kSecondVendorId = 0x5A11;

inline constexpr uint16_t kOemA = 0x5A21;
inline constexpr uint16_t kOemB = 0x5A22;
inline constexpr uint16_t kOemC = 0x5A23;
inline constexpr uint16_t kOemD = 0x5A24;
inline constexpr uint16_t kOemE = 0x5A25;

/// The two mezzanine cards that a port's summary marks as an OEM blade.
inline constexpr uint16_t kFlaggedBladeOem = kOemA;
inline constexpr std::array<uint16_t, 2> kFlaggedBladeIds{0x1702, 0x1708};

inline constexpr std::array<uint8_t, 3> kOui{0x02, 0x56, 0x4B};

/// The OEM whose server line the VPD keyword VG can name.
inline constexpr uint16_t kPlatformOem = kOemD;

/// In the VPD model text of the Pellan mezzanine cards that carry no subsystem id of their own.
inline constexpr std::string_view kBladeModelPrefix = "VKPM";

inline constexpr std::array<std::string_view, 2> kGarrowPciExpressModels{"VKG201-E", "VKG202-E"};
// Constants that the firmware of adapters before SLI-4 demands before it runs a command.
inline constexpr uint32_t kUlaAccessWord = 0x564B554C;
inline constexpr uint32_t kAdapterLoadKey = 0x564B4C;  ///< 24 bits.

}  // namespace maker
