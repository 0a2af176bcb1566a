#include "adapter/identification.h"

#include <hbarm/converged.h>
#include <hlk/raw_access.h>
#include <hlk/status.h>

#include "adapter/pci_config.h"
#include "base/bytes.h"
#include "platform/maker_ids.h"
#include "runtime/identity/blades.h"
#include "runtime/identity/device_ids.h"
#include "runtime/identity/families.h"
#include "runtime/log.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

// Offsets in the header of configuration space.
constexpr size_t kVendorAt = 0;
constexpr size_t kDeviceAt = 2;
constexpr size_t kRevisionAt = 8;
constexpr size_t kHeaderTypeAt = 14;
constexpr size_t kSubsystemVendorAt = 44;
constexpr size_t kSubsystemAt = 46;
constexpr uint8_t kMultiFunctionHeader = 0x80;

constexpr uint16_t kWyvellSubsystem = 0x3252;

/// An OEM's Trosk boards, which are families of their own.
constexpr struct {
  uint16_t subsystem;
  uint16_t family;
} kOemTrosks[] = {{0x323A, 0xE10A}, {0x323C, 0xE10C}};

std::optional<PciIds> idsOf(uint32_t board) {
  PciIds ids;
  return GetPciIds(board, ids) == RM_STATUS_OK ? std::optional(ids) : std::nullopt;
}

bool deviceIs(uint32_t board, bool (*test)(uint32_t)) {
  const auto ids = idsOf(board);
  return ids && test(ids->device);
}

bool variantIs(uint32_t board, bool (*test)(uint32_t, uint32_t, uint32_t, uint32_t)) {
  const auto ids = idsOf(board);
  return ids && test(ids->device, ids->vendor, ids->subsystem, ids->subsystemVendor);
}

bool hasIds(uint32_t board, uint16_t device, uint16_t subsystemVendor, uint16_t subsystem) {
  const auto ids = idsOf(board);
  return ids && ids->device == device && ids->subsystemVendor == subsystemVendor && ids->subsystem == subsystem;
}

}  // namespace

uint32_t ReadHbaPciIds(uint32_t board, PciIds& ids) {
  if (!isFCorFCoEAdapterByBoardNum(board)) return RM_RAW_FAILED;
  std::array<uint8_t, kLegacyPciConfigSize> config{};
  const uint32_t status = HLK_ReadPciCfg(board, config.data(), 0, config.size());

  ByteReader in(config);
  const PciIds read{.device = in.at(kDeviceAt).le16(),
                    .vendor = in.at(kVendorAt).le16(),
                    .subsystem = in.at(kSubsystemAt).le16(),
                    .subsystemVendor = in.at(kSubsystemVendorAt).le16(),
                    .revision = config[kRevisionAt],
                    .singleFunction = config[kHeaderTypeAt] != kMultiFunctionHeader};
  traceText(LogBit::Commands,
            "[ReadHbaPciIds] Board(%d). returnStat=%d. DeviceID=0x%x, VendorID=0x%x, SubVendorID=0x%x, "
            "SubSystemID=0x%x, HeaderType=0x%x\n",
            board, status, read.device, read.vendor, read.subsystemVendor, read.subsystem, config[kHeaderTypeAt]);
  if (status == HLK_OK) ids = read;
  return status;
}

uint32_t GetPciIds(uint32_t board, PciIds& ids) {
  uint32_t status = CvnGetPciIds(board, &ids.device, &ids.vendor, &ids.subsystem, &ids.subsystemVendor, &ids.revision,
                                 &ids.singleFunction);
  if (status == RM_STATUS_OK) {
    traceText(LogBit::Commands, "[GetPciIds] Using Cached data\n");
  } else if (isFCorFCoEAdapterByBoardNum(board)) {
    traceText(LogBit::Commands, "[GetPciIds] Failed to retrieve cached data.  Calling ReadHbaPciIds\n");
    status = ReadHbaPciIds(board, ids);
  }
  traceText(LogBit::Commands,
            "[GetPciIds] rmStatus=0x%x. Board(%d). DeviceID=0x%x, VendorID=0x%x, SubVendorID=0x%x, SubSystemID=0x%x, "
            "RevisionID=0x%x, HeaderType=0x%x\n",
            status, board, ids.device, ids.vendor, ids.subsystemVendor, ids.subsystem, ids.revision,
            ids.singleFunction);
  return status;
}

bool isUlmarBlade(uint32_t board) { return variantIs(board, isUlmarBladeBoard); }
bool isBrevikFCBlade(uint32_t board) { return variantIs(board, isBrevikFCBladeBoard); }
bool isBeaconableBlade(uint32_t board) { return variantIs(board, isBeaconableBladeBoard); }
bool isRessanBlade(uint32_t board) { return variantIs(board, isUlmarRessanBladeBoard); }

bool isWyvell(uint32_t board) { return hasIds(board, device::kUlmar, maker::kOemA, kWyvellSubsystem); }
bool isNordel(uint32_t board) { return hasIds(board, device::kNordel, maker::kVendorId, device::kNordel); }

bool IsSabrel(uint32_t board) { return deviceIs(board, isSabrelFamily); }

bool IsUlmarEnterprise(uint32_t board) {
  return deviceIs(board, [](uint32_t id) { return id == device::kUlmar || id == device::kUlmarVariant; });
}

bool isDravon(uint32_t board) { return deviceIs(board, isDravonBoard); }
bool isQuessa(uint32_t board) { return deviceIs(board, isQuessaBoard); }
bool isVellor(uint32_t board) { return deviceIs(board, isVellorBoard); }
bool isBrevikG6(uint32_t board) { return deviceIs(board, isBrevikG6Board); }
bool isBrevikFC(uint32_t board) { return deviceIs(board, isBrevikFCBoard); }
bool isBrevik(uint32_t board) { return deviceIs(board, isBrevikBoard); }
bool isBrevikCnaUsingBoardNum(uint32_t board) { return deviceIs(board, isBrevikCNABoard); }
bool isBrevikFCoEUsingBoardNum(uint32_t board) { return deviceIs(board, isBrevikFCoEBoard); }
bool isFennix(uint32_t board) { return deviceIs(board, isFennixBoard); }

std::optional<uint32_t> IsTrosk(uint32_t board) {
  const auto ids = idsOf(board);
  if (!ids) return std::nullopt;
  if (ids->device == device::kTroskVariant || ids->device == device::kTroskAlwaysBooting) return ids->device;
  if (ids->device != device::kTrosk) return std::nullopt;
  for (const auto& oem : kOemTrosks) {
    if (ids->subsystemVendor == maker::kOemA && ids->subsystem == oem.subsystem) return oem.family;
  }
  return device::kTrosk;
}

bool isDCGarrow(uint32_t board, uint32_t bus, uint32_t slot) {
  constexpr uint32_t kDeviceBits = 0x1F;
  constexpr uint32_t kFunctionBits = 0xE0;
  for (uint32_t other = 0; other < MAXHOSTADAPTERS; ++other) {
    if (other == board || adapters[other].pciBus != bus) continue;
    const uint32_t difference = adapters[other].pciSlot ^ slot;
    if ((difference & kDeviceBits) == 0 && (difference & kFunctionBits) != 0) return true;
  }
  return false;
}

bool IsDravonUsingBoardNum(uint32_t board) {
  HBA_NAME name{};
  if (CvnGetCNAHbaName(board, &name) == RM_STATUS_OK) return IsDravonUsingHbaName(name);
  return deviceIs(board, isMelvantBoard);
}

bool IsDravonUsingHbaName(HBA_NAME name) { return hasFeature(name, Feature::Dravon); }

}  // namespace hbarm
