// The PCI device ids that code tests by name; each is also the code of its family. The full lists are behind
// families.h.
#pragma once

#include <cstdint>

namespace hbarm::device {

inline constexpr uint16_t kPellan = 0xFE00;
inline constexpr uint16_t kSabrel = 0xFE05;
inline constexpr uint16_t kSabrelVariant = 0xFED5;
inline constexpr uint16_t kUlmar = 0xF100;
inline constexpr uint16_t kUlmarVariant = 0xFC40;
inline constexpr uint16_t kNordel = 0xF180;
inline constexpr uint16_t kTrosk = 0xE100;
inline constexpr uint16_t kTroskVariant = 0xFC50;
inline constexpr uint16_t kTroskAlwaysBooting = 0xE131;  ///< Its boot BIOS has no switch.
inline constexpr uint16_t kBrevikFc = 0xE200;
inline constexpr uint16_t kBrevikNic = 0xE220;
inline constexpr uint16_t kBrevikFcoe = 0xE260;
inline constexpr uint16_t kBrevikG6 = 0xE300;
inline constexpr uint16_t kFennix = 0xF400;

inline constexpr uint16_t kDravonNic = 0x0700;
inline constexpr uint16_t kDravonIscsi = 0x0702;
inline constexpr uint16_t kDravonFcoe = 0x0704;
inline constexpr uint16_t kQuessaNic = 0x0710;
inline constexpr uint16_t kQuessaIscsi = 0x0712;
inline constexpr uint16_t kQuessaFcoe = 0x0714;
inline constexpr uint16_t kVellorNic = 0x0720;
inline constexpr uint16_t kVellorIscsi = 0x0722;
inline constexpr uint16_t kVellorFcoe = 0x0724;

}  // namespace hbarm::device
