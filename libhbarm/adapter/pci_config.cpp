#include "adapter/pci_config.h"

#include <hlk/raw_access.h>
#include <hlk/status.h>

#include "base/bytes.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

namespace hbarm {
namespace {

constexpr uint32_t kHeaderSize = 0x40;
constexpr uint32_t kWholeConfigSize = 4096;
constexpr size_t kCapabilityPointerAt = 0x34;
constexpr size_t kLinkControlAt = 0x10;  ///< In the PCI Express capability.

// Both chains come from the device, and may run in a circle.
constexpr int kMostCapabilities = 16;
constexpr int kMostExtendedCapabilities = 3839;

enum Capability : uint8_t { kPowerManagement = 1, kVpd = 3, kMsi = 5, kPciExpress = 0x10, kMsiX = 0x11 };
enum ExtendedCapability : uint8_t { kAdvancedErrorReporting = 1, kPowerBudgeting = 4 };

MutableBytes placeOfCapability(RM_PCIE_CONFIG& record, uint8_t id) {
  switch (id) {
    case kPowerManagement: return record.powerManagement;
    case kVpd: return record.vpd;
    case kMsi: return record.msi;
    case kPciExpress: return record.pciExpress;
    case kMsiX: return record.msiX;
    default: return {};
  }
}

MutableBytes placeOfExtendedCapability(RM_PCIE_CONFIG& record, uint8_t id) {
  switch (id) {
    case kAdvancedErrorReporting: return record.advancedErrorReporting;
    case kPowerBudgeting: return record.powerBudgeting;
    default: return {};
  }
}

void copyCapabilities(RM_PCIE_CONFIG& record, Bytes config) {
  uint8_t at = config[kCapabilityPointerAt];
  for (int step = 0; step < kMostCapabilities && at != 0; ++step) {
    copyBytes(placeOfCapability(record, config[at]), config.subspan(at));
    at = ByteReader(config, at + 1).u8();
  }
}

void copyExtendedCapabilities(RM_PCIE_CONFIG& record, Bytes config) {
  size_t at = kLegacyPciConfigSize;
  for (int step = 0; step < kMostExtendedCapabilities && at != 0 && at < config.size(); ++step) {
    copyBytes(placeOfExtendedCapability(record, config[at]), config.subspan(at));
    at = ByteReader(config, at).le32() >> 20 & ~3u;
  }
}

}  // namespace

RM_STATUS CopyToPcieConfig(uint32_t board, RM_PCIE_CONFIG* record, const uint8_t* raw, uint32_t length) {
  if (record == nullptr || raw == nullptr) return RM_STATUS_ERROR_ARG;
  if (length < kHeaderSize || length % 4 != 0 || length > kWholeConfigSize) return RM_STATUS_ERROR_ARG;
  const Bytes config(raw, length);
  // The caller's record may be as short as the length.
  std::memset(record, 0, std::min<size_t>(length, sizeof *record));
  copyBytes(record->header, config);
  if (length < kLegacyPciConfigSize) return RM_STATUS_OK;

  const uint8_t firstCapability = config[kCapabilityPointerAt];
  if (firstCapability < kHeaderSize) return RM_STATUS_ERROR;
  const uint32_t generation = IsPCIExpressUsingBoardNum(board);
  if ((generation == kBusPellan || generation == kBusUlmar) && firstCapability > kHeaderSize) {
    copyBytes(record->deviceSpecific, config.subspan(kHeaderSize));
  }
  copyCapabilities(*record, config);
  if (length >= sizeof *record) copyExtendedCapabilities(*record, config);
  return RM_STATUS_OK;
}

RM_STATUS ReadPCIELinkStatusCtl(uint32_t board, uint32_t& value) {
  std::array<uint8_t, kLegacyPciConfigSize> config{};
  if (HLK_ReadPciCfg(board, config.data(), 0, config.size()) != HLK_OK) return RM_STATUS_ERROR;
  RM_PCIE_CONFIG record{};
  const RM_STATUS status = CopyToPcieConfig(board, &record, config.data(), config.size());
  if (status == RM_STATUS_OK) value = ByteReader(record.pciExpress, kLinkControlAt).le32();
  return status;
}

RM_STATUS IsSecureFwEnabled(uint32_t board, uint32_t* state) {
  traceLine(LogBit::Commands, "[IsSecureFwEnabled]: Entered\n");
  if (state == nullptr) {
    traceText(LogBit::Commands, "[IsSecureFwEnabled]: secureFwStat argument error rmStatus %d\n", RM_STATUS_ERROR_ARG);
    return RM_STATUS_ERROR_ARG;
  }

  *state = kSecureFwNotDetermined;
  if (!boardHasFeature(board, Feature::SecureFw)) {
    traceText(LogBit::Commands, "[IsSecureFwEnabled]: bSecureFwSup %d, rmStatus %d\n", 0,
              RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE);
    return RM_STATUS_ERROR_UNSUPPORTED_BY_HARDWARE;
  }

  uint32_t dword = 0;
  constexpr uint32_t kCount = sizeof dword;
  const uint32_t hlkStatus = HLK_ReadPciCfg(board, &dword, kSecureFwRegister, kCount);
  traceText(LogBit::Commands, "[IsSecureFwEnabled]: HLK_ReadPciCfg hlkStatus %d, offset %X, count %d\n", hlkStatus,
            kSecureFwRegister, kCount);
  if (hlkStatus != HLK_OK) {
    *state = kSecureFwUnreadable;
    traceText(LogBit::Commands,
              "[IsSecureFwEnabled]: HLK_ReadPciCfg error hlkStatus %d, secureFwStat %d, rmStatus %d\n", hlkStatus,
              *state, RM_STATUS_ERROR_LIBHLK);
    return RM_STATUS_ERROR_LIBHLK;
  }

  *state = (dword & 1) != 0 ? kSecureFwEnabled : kSecureFwDisabled;
  traceText(LogBit::Commands, "[IsSecureFwEnabled]: Secure Firmware is %s. statReg.sj %d, rmStatus %d\n",
            *state == kSecureFwEnabled ? "Enabled" : "Disabled", *state, RM_STATUS_OK);
  traceText(LogBit::Commands, "[IsSecureFwEnabled]: Exiting: secureFwStat %d, rmStatus %d\n", *state, RM_STATUS_OK);
  return RM_STATUS_OK;
}

}  // namespace hbarm
