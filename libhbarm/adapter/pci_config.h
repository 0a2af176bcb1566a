// What PCI configuration space tells beyond the ids.
#pragma once

#include <hbarm/adapter_records.h>
#include <hbarm/status.h>

namespace hbarm {

/// What configuration space holds without the extended capabilities.
inline constexpr uint32_t kLegacyPciConfigSize = 256;

/// Sorts 64 to 4,096 bytes of configuration space into the record. RM_STATUS_ERROR when it has no capabilities.
RM_STATUS CopyToPcieConfig(uint32_t board, RM_PCIE_CONFIG* record, const uint8_t* raw, uint32_t length);
/// The link control register in the low half, the link status register in the high one.
RM_STATUS ReadPCIELinkStatusCtl(uint32_t board, uint32_t& value);

/// The dword of configuration space that tells whether only signed firmware runs.
inline constexpr uint32_t kSecureFwRegister = 0x5C;

inline constexpr uint32_t kSecureFwDisabled = 0;
inline constexpr uint32_t kSecureFwEnabled = 1;
inline constexpr uint32_t kSecureFwUnreadable = 2;
inline constexpr uint32_t kSecureFwNotDetermined = 0xFFFFFFFF;

/// Stores one of the four states, also when it fails.
RM_STATUS IsSecureFwEnabled(uint32_t board, uint32_t* state);

}  // namespace hbarm
