// The blade-server mezzanine cards and other variants within a family, which their subsystem ids tell apart.
#pragma once

#include <cstdint>

namespace hbarm {

bool isUlmarBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevikFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevik8GbFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevik16GbFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevik32GbFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevikFCoEBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevikNICBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevikCNABladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
/// The blades whose beacon can be driven.
bool isBeaconableBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isUlmarRessanBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);

// These three go by the subsystem ids alone, whatever the device.
bool isGarrowBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isOstrelBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isPellanBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);

bool isDualDualChannelUlmar(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isDualDualChannelPellan(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isBrevikFCNICBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
/// There is none.
bool isFennixFCBladeBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
/// Carries an OEM's lights-out management processor.
bool isDravonOemLomBoard(uint32_t deviceId, uint32_t vendorId, uint32_t subsystemId, uint32_t subsystemVendorId);
bool isMelvantCopperPhyBoard(uint32_t deviceId, uint32_t subsystemId);

}  // namespace hbarm
