// Absolute images: load areas back to back, each an ARM Image Format header, the data and perhaps a check word.
#pragma once

#include "firmware/image/file_names.h"
#include "firmware/image/prg_image.h"

namespace hbarm {

/// Begins every area header, and so every absolute image.
inline constexpr uint32_t NOP_IMAGE_TYPE = 0xE1A00000;

// The kinds of load area.
inline constexpr uint32_t FILE_TYPE_AWC = 0xE1A01001;
inline constexpr uint32_t FILE_TYPE_DWC = 0xE1A02002;  ///< Holds PRG images.
inline constexpr uint32_t FILE_TYPE_BWC = 0xE1A03003;  ///< Boot code.
inline constexpr uint32_t FILE_TYPE_FWC = 0xE1A04004;

// Where the programs begin in a flash without the 2 MB layout. An image has one of these as its base, or 0.
inline constexpr uint32_t kProgramBase = 0x20000;
inline constexpr uint32_t kHighProgramBase = 0x40000;

/// Where a file names the family it is built for. Only its first area is asked.
inline constexpr uint64_t kFamilyWordOffset = 624;

struct AifHeader {
  uint64_t dataSize() const { return uint64_t{rosize} + rwsize; }

  /// What a download checks and sends.
  uint64_t areaLength(ChecksumType type) const { return sizeof *this + dataSize() + checkWordSize(type); }

  /// How far on the next area begins. The read-write data does not count.
  uint64_t stride(ChecksumType type) const { return sizeof *this + rosize + checkWordSize(type); }

  static uint64_t checkWordSize(ChecksumType type) { return type == ChecksumType::CheckWords ? sizeof(uint32_t) : 0; }

  bool holdsPrograms() const { return imagebase != 0 || dataSize() > kProgramBase; }

  /// AVersion is the first word of a program id.
  RM_PROG_ID version() const { return {AVersion, 0}; }

  uint32_t compress_br;
  uint32_t reloc_br;
  uint32_t zinit_br;  ///< The area's kind.
  uint32_t entry_br;
  uint32_t exit_swi;  ///< Its low byte is the area's number.
  uint32_t rosize;
  uint32_t rwsize;
  uint32_t dbgsize;
  uint32_t zinitsize;
  uint32_t dbgtype;
  uint32_t imagebase;
  uint32_t Area_Size;
  uint32_t address_mode;
  uint32_t data_base;
  uint32_t AVersion;
  uint32_t unused[17];
};
static_assert(sizeof(AifHeader) == 128);

/// Reads the header of the area at `offset` and leaves the file behind it. RM_RAW_FILE_END when the area's data is
/// cut short, RM_RAW_FILE_READ when the header cannot be read.
uint32_t readAreaHeader(ImageFile& file, uint64_t offset, ChecksumType type, AifHeader& header);

/// Checks the area's checksum, if it has one, and leaves the file at its data.
uint32_t enterAreaData(ImageFile& file, uint64_t offset, const AifHeader& header, ChecksumType type);

/// Whether the programs of a DWC area have run into the check word and the header of a BWC area behind it.
inline bool reachesBootArea(const PrgHeader& header) { return header.flags == FILE_TYPE_BWC; }

/// Where the programs of a single-area image begin. `programBase` is the flash address of the first one.
uint64_t firstProgramOffset(const AifHeader& header, uint32_t programBase);

/// Where the programs of the DWC area at `areaOffset` begin, when a bitmap word leads them.
constexpr uint64_t programsBehindBitmap(uint64_t areaOffset) {
  return areaOffset + sizeof(AifHeader) + sizeof(uint32_t);
}

// The two family bytes that GetAbsImageType also reports: images for the OEM and enterprise editions.
inline constexpr uint8_t kOstrelMarker = 0xC0;
inline constexpr uint8_t kPellanMarker = 0xE0;

/// The adapter family that the file is built for; the whole family word when it names none, RM_RAW_FILE_READ when
/// it cannot be read. `marker` is written only when the image has one.
uint32_t GetAbsImageType(ImageFile& file, uint8_t* marker = nullptr);

/// Steps through the load areas of a file from its start.
class AreaWalk {
 public:
  enum class End { NotYet, EndOfFile, NoArea, ReadError, SeekError };

  AreaWalk(ImageFile& file, ChecksumType type) : file_(file), type_(type) {}

  /// Reads the next header and leaves the file behind it.
  bool next();

  /// What was read last, also when it ended the walk.
  const AifHeader& header() const { return header_; }
  uint64_t offset() const { return offset_; }

  /// The size of the areas so far, the current one included.
  uint64_t covered() const { return covered_; }

  End end() const { return end_; }
  bool failed() const { return end_ == End::ReadError || end_ == End::SeekError; }

  /// The checksum over the areas so far and the check word behind them, with which an ALL file ends.
  uint32_t fileChecksum();

 private:
  End advance();

  ImageFile& file_;
  ChecksumType type_;
  AifHeader header_{};
  uint64_t offset_ = 0;
  uint64_t covered_ = 0;
  End end_ = End::NotYet;
};

/// The log's account of a walk that ran past its last area.
void traceLastGoodHeader(const char* walker, const AifHeader& stray);

}  // namespace hbarm
