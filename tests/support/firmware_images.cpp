/*
 * Builds small firmware files in memory: filler bytes first, then fields written over them at
 * fixed offsets through a Memory view of the Data, which must keep its size meanwhile. Check words
 * nest, so an inner part is sealed before the file around it, and a sealed byte that changes later
 * leaves its check word stale.
 */
#include "support/firmware_images.h"

namespace test {
namespace {

using sim::Data;
using sim::Memory;

Data pattern(size_t size, uint32_t seed) {
  Data bytes(size);
  // 7 * 256 is a multiple of 256, so without the last term the bytes would repeat every 256; with
  // it, byte 256 is one more than byte 0.
  for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<uint8_t>(seed + 7 * at + at / 256);
  return bytes;
}

Data withCheckWord(Data bytes) {
  bytes.resize(bytes.size() + 4);
  seal(bytes);
  return bytes;
}

void putTrailer(Memory trailer, const std::string& kek, uint32_t mark) {
  trailer.setBe32(0, mark);
  trailer.setText(112, 152, kek);
}

void putRomHeader(Memory rom, uint16_t device) {
  rom.setBe32(0, 0x0040AA55);
  rom.setBe32(24, 0x20);
  rom.setText(0x20, 4, "RICP");
  rom.setBe32(0x24, uint32_t{device} << 16 | 0x5A10);
}

}  // namespace

// Each word but the last is XORed in and the sum rotated left by one bit, so the order of the
// words counts too. The size must be a multiple of 4 and not 0; a lone word becomes 0x55555555.
void seal(Memory words) {
  uint32_t sum = 0x55555555;
  for (size_t at = 0; at + 4 < words.size(); at += 4) {
    sum ^= words.be32(at);
    sum = sum << 1 | sum >> 31;
  }
  words.setBe32(words.size() - 4, sum);
}

Data prgImage(const Prg& program) {
  Data bytes = pattern(program.size + (program.kek.empty() ? 0 : 264), program.id);
  const Memory image(bytes);
  const auto size = static_cast<uint32_t>(bytes.size());
  image.window(0, 48).clear();
  image.setBe32(0, size);
  image.setBe32(4, program.id);
  image.setBe32(8, ~program.id);
  image.setBe32(12, program.kek.empty() ? 0 : 0x10);
  image.setBe32(32, size - 48);
  // Comes after the header's fields and before the final seal, which covers this check word too.
  // Word 0 stays outside, so withLength leaves this one valid.
  seal(image.window(4, 44));
  if (program.romFor != 0) putRomHeader(image.from(48), program.romFor);
  // The trailer sits just before the final check word: size 200 with a KEK gives 464 bytes, the
  // trailer at 196 and the check word at 460.
  if (!program.kek.empty()) putTrailer(image.from(size - 268), program.kek, program.mark);
  seal(image);
  return bytes;
}

Data withLength(Data program, uint32_t length) {
  Memory(program).setBe32(0, length);
  return program;
}

Data areaImage(const Area& area) {
  Data bytes(128);
  const Memory header(bytes);
  header.setBe32(0, 0xE1A00000);
  header.setBe32(8, area.kind);
  header.setBe32(16, 0xEF000000 | (area.kind & 0xFF));
  header.setBe32(20, static_cast<uint32_t>(area.data.size()));
  header.setBe32(40, area.base);
  header.setBe32(44, 0x40000);
  header.setBe32(56, area.version);
  return withCheckWord(joined({bytes, area.data}));
}

Data allImage(const std::vector<Area>& areas) {
  Data bytes;
  for (const Area& area : areas) bytes = joined({bytes, areaImage(area)});
  return withCheckWord(bytes);
}

Data familyData(uint8_t familyByte, size_t size, const std::string& kek) {
  Data bytes = pattern(size, familyByte);
  // Big-endian, so the family byte lands at offset 497; the size must be at least 500.
  Memory(bytes).setBe32(496, 0xFF000000 | uint32_t{familyByte} << 16);
  if (!kek.empty()) putTrailer(Memory(bytes).from(size - 268), kek, 1);
  return bytes;
}

Data dwcData(const std::vector<Data>& programs) { return joined({{0xFF, 0, 0, 0x0F}, joined(programs)}); }

Data romData(uint16_t device) {
  Data bytes = pattern(300, device);
  putRomHeader(bytes, device);
  return bytes;
}

Data joined(const std::vector<Data>& parts) {
  Data bytes;
  for (const Data& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Data grpImage(uint16_t device, const std::string& version, size_t size) {
  Data bytes = pattern(size, device);
  Memory(bytes).setBe64(4, device == 0xF400   ? 0xFEAA0005F7A40000
                           : device == 0xE300 ? 0xFEAA0003F70C0000
                                              : 0xFEAA0001F7A20000);
  Memory(bytes).setText(44, 32, version);
  return bytes;
}

Data ufiImage(const Ufi& ufi) {
  Data bytes(4096);
  const Memory image(bytes);
  image.setText(0, 32, "Vorkad UFI");
  image.setLe32(40, ufi.vendor);
  image.setLe32(44, ufi.device);
  image.setLe32(56, 4096);
  image.setText(72, 24, ufi.build);
  image.setU8(96, ufi.asicRevision);
  if (ufi.directoryAt != 0) {
    image.setText(ufi.directoryAt, 16, "*** SE FLAS");
    image.setText(ufi.directoryAt + 16, 16, "H DIRECTORY *** ");
    image.setLe32(ufi.directoryAt + 48 + 7 * 16 + 4, ufi.directoryDevice);
  }
  return bytes;
}

Data kettorImage(const std::function<void(Memory)>& change) {
  Data file(64, 0x5A);
  const Memory image(file);
  for (const auto& [offset, value] : {std::pair(8, 7), {12, 64}, {16, 48}, {28, 60}, {48, 0}, {52, 2}, {56, 7}}) {
    image.setLe32(offset, value);
  }
  // Runs before the sealing, so the checksum takes in its changes, and one that it sets itself is
  // overwritten.
  change(image);
  sealKettorImage(image);
  return file;
}

void sealKettorImage(Memory image) {
  uint32_t checksum = 0;
  // Stops 16 bytes short of the end: of 64 bytes, the words at 0 to 44 count and those from 48 on
  // do not.
  for (size_t at = 0; at + 20 <= image.size(); at += 4) checksum ^= image.le32(at);
  image.setLe32(image.size() - 4, checksum);
}

}  // namespace test
