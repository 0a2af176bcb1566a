// The marks of the ".dmp" and ".bin" files. Tools that analyse dumps know them by number.
#pragma once

#include <cstdint>

namespace hbarm {

enum DumpMark : uint8_t {
  kMarkFileStart = 0x80,
  kMarkFileEnd = 0x82,
  kMarkLegend = 0x83,
  kMarkImage = 0x8A,
  kMarkBanner = 0xF0,
};

enum SectionId : uint8_t {
  kSectionSlim = 5,
  kSectionSliRegisters = 8,
  kSectionPcb = 132,
  kSectionMailbox = 134,
  kSectionHostPointers = 135,
  kSectionPortPointers = 136,
  kSectionRevision = 144,
  kSectionAdapter = 145,
  kSectionDriverParameters = 146,
  kSectionDriverInternals = 151,
  kSectionConfigRegion = 154,
  kSectionNonVolatileLog = 155,
  kSectionRings = 169,
};

}  // namespace hbarm
