// Questions and settings of the COMMON and vendor subsystems. Outputs are written only on success, unless stated.
#pragma once

#include <hbarm/status.h>

#include <array>

#include "base/bytes.h"

namespace hbarm {

struct BootAttributes {
  uint8_t reserved[352];
  char universalBootVersion[32];
  char x86BiosVersion[32];
  char efiBiosVersion[32];
  char fcodeVersion[32];
  char iplFileName[16];
};
static_assert(sizeof(BootAttributes) == 496);

RM_STATUS SC_PerformCommonGetCntlAddlAttributes(uint32_t board, BootAttributes& attributes);
RM_STATUS SC_PerformCommonGetBootConfig(uint32_t board, uint8_t& value);
RM_STATUS SC_PerformCommonSetBootConfig(uint32_t board, uint8_t value);

inline constexpr uint32_t kSliVpdSize = 1024;

/// `vpd` must hold kSliVpdSize bytes, or the result is RM_STATUS_ERROR_INSUFFICIENT_BUFF.
RM_STATUS SC_GetVPD_V0(uint32_t board, MutableBytes vpd, uint32_t& length);
RM_STATUS SC_GetVPD_V1(uint32_t board, uint8_t selector, MutableBytes vpd, uint32_t& length);

/// Reads the 1,536-byte FRU EEPROM. `length` is the capacity, then the byte count.
RM_STATUS SC_GetFRUVPD(uint32_t board, uint8_t* vpd, uint32_t* length);

RM_STATUS SC_GetPhyConfig(uint32_t board, std::array<uint32_t, 7>& values);

/// The adapter's features, which are not those of the feature model.
enum class SliFeature : uint32_t {
  Fec = 6,
  ForcedLinkSpeed = 19,
  OemIndicator = 20,
  FabricAssignedName = 21,
  EfiBootOption = 24,
  NvmeBootDevice = 29,
  PersistentTopology = 32,
};

/// More than 208 bytes of parameters are RM_STATUS_ERROR_ARG.
RM_STATUS SC_CommonSetFeature(uint32_t board, SliFeature feature, Bytes parameters);
/// Announces all of the parameters, but carries no more than 208 bytes of them.
RM_STATUS SC_CommonSetFeatureNvmeBootDevice(uint32_t board, SliFeature feature, Bytes parameters);

/// 1 or 0, and 0 on failure.
uint32_t SLI_CFG_GetOEMIndicator(uint32_t board);

inline constexpr uint32_t kUnknownPhysicalPort = 0xFFFFFFFF;

uint32_t SLI_CFG_GetPortNumber(uint32_t board);
/// One character for each of ports 0 to 3, or for the links of a trunk. A command that fails leaves four zeros.
RM_STATUS SLI_CFG_GetPortName(uint32_t board, std::array<uint8_t, 4>& names, bool ofTrunkLinks);

}  // namespace hbarm
