// PRG images: one relocatable program each, in a file of its own or in a row inside an absolute image.
#pragma once

#include <hbarm/adapter_records.h>

#include "adapter/mailbox/program_id.h"
#include "firmware/image/image_file.h"

namespace hbarm {

struct PrgHeader {
  uint8_t type() const { return programType(id); }
  uint8_t idByte() const { return programCode(id); }
  bool checksOut() const;

  uint32_t length;  ///< In bytes, with this header.
  RM_PROG_ID id;
  uint32_t flags;
  uint32_t adapterWords[4];
  uint32_t bodyLength;
  uint32_t laterAdapterWords[2];
  uint32_t checkWord;
};
static_assert(sizeof(PrgHeader) == 48);

/// The length that erased flash shows where no program follows.
inline constexpr uint32_t kNoFurtherProgram = 0xFFFFFFFF;

/// Reads the header at the position: 0, RM_RAW_FILE_END or RM_RAW_FILE_READ.
uint32_t ReadPRGImageHeader(ImageFile& file, PrgHeader& header);

/// Steps through programs that lie back to back. Every step moves forward, so a walk ends whatever the file holds.
class ProgramWalk {
 public:
  enum class End { NotYet, EndOfFile, ReadError, SeekError };

  ProgramWalk(ImageFile& file, uint64_t first) : file_(file), offset_(first) {}

  /// Reads the next header and leaves the file behind it. After a header of length 0 the file counts as ended.
  bool next();

  /// The same, but a length of kNoFurtherProgram ends the walk too.
  bool nextBeforeErased() { return next() && header_.length != kNoFurtherProgram; }

  /// The header was read one word early: the program begins behind that word. The file stays where it is.
  void dropLeadingWord();

  const PrgHeader& header() const { return header_; }
  uint64_t offset() const { return offset_; }
  End end() const { return end_; }

 private:
  End advance();

  ImageFile& file_;
  uint64_t offset_;
  PrgHeader header_{};
  bool started_ = false;
  End end_ = End::NotYet;
};

}  // namespace hbarm
