// Where a module keeps what: SFF-8472 for an SFP, SFF-8636 for a QSFP.
#pragma once

#include <hbarm/transceiver.h>

#include <array>
#include <optional>

#include "base/bytes.h"

namespace hbarm {

struct ModulePage {
  bool isRead() const { return status == RM_STATUS_OK; }

  RM_STATUS status = RM_STATUS_ERROR;
  std::array<uint8_t, RM_SFF_PAGE_SIZE> bytes{};
};

struct TextField {
  size_t at;
  size_t length;
};

struct VendorLayout {
  TextField name;
  size_t ouiAt;
  TextField partNumber;
  TextField revision;
  TextField serialNumber;
  TextField dateCode;
};

/// An SFP's readings are in page A2; everything else is in page A0.
struct ModuleLayout {
  size_t identifierAt;  ///< The extended identifier and the connector follow.
  std::optional<size_t> speedAt;
  size_t wavelengthAt;
  uint16_t unitsPerNanometre;
  size_t monitoringAt;
  uint8_t monitoringBit;  ///< Set when the module implements its readings.
  size_t temperatureAt;
  size_t vccAt;
  size_t txBiasAt;
  std::optional<size_t> txPowerAt;
  size_t rxPowerAt;
  VendorLayout vendor;
};

inline constexpr ModuleLayout kSfp{
    .identifierAt = 0,
    .speedAt = 10,
    .wavelengthAt = 60,
    .unitsPerNanometre = 1,
    .monitoringAt = 92,
    .monitoringBit = 0x40,
    .temperatureAt = 96,
    .vccAt = 98,
    .txBiasAt = 100,
    .txPowerAt = 102,
    .rxPowerAt = 104,
    .vendor = {{20, 16}, 37, {40, 16}, {56, 4}, {68, 16}, {84, 8}},
};

/// Bias and power are those of the first channel.
inline constexpr ModuleLayout kQsfp{
    .identifierAt = 128,
    .speedAt = std::nullopt,
    .wavelengthAt = 186,
    .unitsPerNanometre = 20,
    .monitoringAt = 220,
    .monitoringBit = 0x08,
    .temperatureAt = 22,
    .vccAt = 26,
    .txBiasAt = 42,
    .txPowerAt = std::nullopt,
    .rxPowerAt = 34,
    .vendor = {{148, 16}, 165, {168, 16}, {184, 2}, {196, 16}, {212, 8}},
};

inline bool isQsfp(const ModulePage& a0) {
  constexpr uint8_t kQsfpIdentifier = 13;
  return a0.bytes[0] == kQsfpIdentifier;
}

/// One damaged text among name, part number, revision and serial number is tolerated.
bool hasPlausibleTexts(const ModulePage& a0, bool qsfp);

/// From pages in the host's order. Fields without a source keep what they held.
void summarise(const ModulePage& a0, const ModulePage& a2, bool qsfp, RM_LMSD_SUMMARY& summary);

}  // namespace hbarm
