// What the boot-parameter files share.
#pragma once

#include <hbarm/boot_params.h>

#include <array>

namespace hbarm {

/// The places in a record's entries. Those without a name are options that only the boot code interprets.
enum BootEntry : size_t {
  kBootEnable = RM_BOOT_ENTRY_ENABLE,
  E1 = 1,
  kBootSpeed = RM_BOOT_ENTRY_LINK_SPEED,
  kBootTopology = RM_BOOT_ENTRY_TOPOLOGY,
  E4,
  E5,
  E6,
  E7,
  E8,
  E9,
  E10,
  E11,
  E12,
  E13,
  kBootAlpa = RM_BOOT_ENTRY_ALPA,
  kOpenBootAlpa = RM_BOOT_ENTRY_OB_ALPA,
};

inline constexpr uint32_t kDefaultEfiCount = 256;  ///< E10 of an EFI record.
inline constexpr uint32_t kUnknownSpeeds = 0xFFFFFFFF;

bool isValidAlpa(uint32_t value);
/// The SNIA's bit set, or kUnknownSpeeds. Takes the port's lock.
uint32_t GetSupportedLinkSpeedv2(HBA_NAME wwpn);
/// RM_STATUS_ERROR_INVALID_VALUE for a speed outside the set; RM_STATUS_ERROR when the set is unknown.
RM_STATUS ValidateLinkSpeed(uint32_t supported, uint32_t speed);

/// The entry line of the calls that trace to the console: the function's name, then its arguments.
[[gnu::format(printf, 2, 3)]] void printEntry(const char* function, const char* format, ...);

}  // namespace hbarm
