#include "firmware/image/prg_image.h"

#include <array>
#include <bit>

#include "adapter/byte_order.h"
#include "runtime/log.h"

namespace hbarm {
namespace {

using HeaderWords = std::array<uint32_t, sizeof(PrgHeader) / sizeof(uint32_t)>;

}  // namespace

bool PrgHeader::checksOut() const {
  const auto words = std::bit_cast<HeaderWords>(*this);
  return ValidateChecksum(std::span(words).subspan(1)) == 0;
}

uint32_t ReadPRGImageHeader(ImageFile& file, PrgHeader& header) {
  if (const uint32_t status = file.read(header)) return status;
  traceLine(LogBit::Entry, "[ReadPRGImageHeader]Dump PRG Header:");
  int index = 0;
  for (const uint32_t word : std::bit_cast<HeaderWords>(header))
    traceLine(LogBit::Entry, "Word %d: 0x%x", index++, word);
  return RM_STATUS_OK;
}

bool ProgramWalk::next() {
  if (end_ == End::NotYet) end_ = advance();
  return end_ == End::NotYet;
}

ProgramWalk::End ProgramWalk::advance() {
  if (started_ && header_.length == 0) return End::EndOfFile;
  started_ = true;
  offset_ += header_.length;
  if (!file_.seek(offset_)) return End::SeekError;
  switch (ReadPRGImageHeader(file_, header_)) {
    case RM_STATUS_OK: return End::NotYet;
    case RM_RAW_FILE_END: return End::EndOfFile;
    default: return End::ReadError;
  }
}

void ProgramWalk::dropLeadingWord() {
  copyBytes(mutableBytesOf(header_), bytesOf(header_).subspan(sizeof(uint32_t)));
  offset_ += sizeof(uint32_t);
}

}  // namespace hbarm
