// Makes firmware files. It shares no code with the library's readers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/memory.h"

namespace test {

/// Sets the last word so that all of them check out.
void seal(sim::Memory words);

struct Prg {
  uint32_t id;          ///< The first word; the second is its complement.
  size_t size = 200;    ///< Without a trailer.
  std::string kek;      ///< Not empty: a key trailer names it.
  uint32_t mark = 1;    ///< Of that trailer.
  uint16_t romFor = 0;  ///< Not 0: the data begins with an expansion-ROM header for this device.
};

sim::Data prgImage(const Prg& program);

/// A sound header that claims another length.
sim::Data withLength(sim::Data program, uint32_t length);

inline constexpr uint32_t kAwc = 0xE1A01001;
inline constexpr uint32_t kDwc = 0xE1A02002;
inline constexpr uint32_t kBwc = 0xE1A03003;
inline constexpr uint32_t kFwc = 0xE1A04004;

/// A load area. Its number is the low byte of its kind.
struct Area {
  uint32_t kind;
  uint32_t version = 0;
  uint32_t base = 0;
  sim::Data data;
};

/// Header, data and check word.
sim::Data areaImage(const Area& area);

/// The areas and the file's own check word.
sim::Data allImage(const std::vector<Area>& areas);

/// Data for a file's first area, with the byte that names its family; with a trailer if a KEK is given.
sim::Data familyData(uint8_t familyByte, size_t size = 1000, const std::string& kek = "");

/// Data for a DWC area: the bitmap and the programs.
sim::Data dwcData(const std::vector<sim::Data>& programs);

/// Data for a BWC area.
sim::Data romData(uint16_t device);

sim::Data joined(const std::vector<sim::Data>& parts);

/// For the adapter with this device id.
sim::Data grpImage(uint16_t device, const std::string& version, size_t size = 3000);

struct Ufi {
  std::string build;
  uint32_t vendor = 0;  ///< These two are in the header of a QZ2 file.
  uint32_t device = 0;
  uint8_t asicRevision = 0;
  size_t directoryAt = 0;  ///< 0: there is no flash directory.
  uint32_t directoryDevice = 0;
};

/// 4,096 bytes.
sim::Data ufiImage(const Ufi& ufi);

/// A valid Kettor file of 64 bytes and type 2, after `change` had its way with it.
sim::Data kettorImage(const std::function<void(sim::Memory)>& change = [](sim::Memory) {});
/// Sets its checksum.
void sealKettorImage(sim::Memory image);

}  // namespace test
