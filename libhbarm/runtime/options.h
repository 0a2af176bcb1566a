#pragma once

#include <cstdint>

#include "base/namespace.h"

namespace hbarm {

/// The run-time switches. The first LRM_InitLib fills them from the INI file; afterwards they are only read.
struct OptionRecord {
  uint32_t DBG_MODE;
  uint32_t LOG_MODE;
  uint32_t PARAM01;
  uint32_t PARAM02;
  uint32_t PARAM03;
  uint32_t PARAM04;
  uint32_t INSIZER;
  uint32_t OUTSIZER;
  uint32_t INSIZEW;
  uint32_t OUTSIZEW;
  uint8_t FILLBYTE;
};

extern OptionRecord Options;

/// The bits of DBG_MODE.
enum class DebugBit : uint32_t {
  SkipRegionDump = 0x10,
  SkipAdapterDump = 0x20,
  SkipSliDump = 0x40,
  IgnoreKettorModeErrors = 0x100,
  ResetKettorBeforeDownload = 0x800,
  RebuildBootRegions = 0x1000,
};

inline bool debugging(DebugBit bit) { return (Options.DBG_MODE & static_cast<uint32_t>(bit)) != 0; }

}  // namespace hbarm
