#include "firmware/image/absolute_image.h"

#include <hbarm/firmware.h>

#include "runtime/log.h"

namespace hbarm {
namespace {

struct ImageFamily {
  uint8_t byte;
  uint16_t family;
};

constexpr ImageFamily kImageFamilies[] = {
    {0, 0x1AE5},   {10, 0x1AE5},  {16, 0xF700},  {24, 0xF0E1},  {26, 0xF700},  {32, 0xF800},  {40, 0xF015},
    {48, 0xF085},  {56, 0xF0F5},  {64, 0xF900},  {72, 0xF011},  {74, 0xF900},  {80, 0xF095},  {81, 0xF095},
    {88, 0xFE05},  {96, 0xF980},  {106, 0xF980}, {112, 0xF098}, {113, 0xF098}, {114, 0xF180}, {120, 0xF100},
    {128, 0xFA00}, {138, 0xFA00}, {144, 0xF0A5}, {145, 0xF0A5}, {160, 0xFB00}, {161, 0xFB00}, {168, 0xF0D1},
    {176, 0xF0A1}, {177, 0xF0A1}, {192, 0xFD00}, {202, 0xFD00}, {203, 0xFD00}, {208, 0xF0D5}, {209, 0xF0D5},
    {224, 0xFE00}, {234, 0xFE00}, {235, 0xFE00}, {240, 0xF0E5}, {241, 0xF0E5},
};

}  // namespace

uint32_t readAreaHeader(ImageFile& file, uint64_t offset, ChecksumType type, AifHeader& header) {
  if (!file.seek(offset) || file.read(header) != RM_STATUS_OK) return RM_RAW_FILE_READ;
  return file.checkLength(offset + header.areaLength(type));
}

uint32_t enterAreaData(ImageFile& file, uint64_t offset, const AifHeader& header, ChecksumType type) {
  if (!file.seek(offset)) return RM_RAW_FILE_READ;
  if (type == ChecksumType::CheckWords && checksumOf(file, header.areaLength(type)) != 0) return RM_RAW_BAD_CHECKSUM;
  return file.seek(offset + sizeof header) ? RM_STATUS_OK : RM_RAW_FILE_READ;
}

uint64_t firstProgramOffset(const AifHeader& header, uint32_t programBase) {
  const bool beginsWithPrograms = header.imagebase == kProgramBase || header.imagebase == kHighProgramBase;
  return sizeof header + (beginsWithPrograms ? 0 : programBase);
}

uint32_t GetAbsImageType(ImageFile& file, uint8_t* marker) {
  uint32_t word = 0;
  if (file.readAt(kFamilyWordOffset, word) != RM_STATUS_OK) return RM_RAW_FILE_READ;
  const uint8_t byte = programCode({word, 0});
  if (marker != nullptr && (byte == kOstrelMarker || byte == kPellanMarker)) *marker = byte;
  for (const ImageFamily& row : kImageFamilies) {
    if (row.byte == byte) return row.family;
  }
  return word;
}

bool AreaWalk::next() {
  if (end_ == End::NotYet) end_ = advance();
  return end_ == End::NotYet;
}

AreaWalk::End AreaWalk::advance() {
  offset_ = covered_;
  if (!file_.seek(offset_)) return End::SeekError;
  if (const uint32_t status = file_.read(header_)) {
    return status == RM_RAW_FILE_END ? End::EndOfFile : End::ReadError;
  }
  if (header_.compress_br != NOP_IMAGE_TYPE) return End::NoArea;
  covered_ += header_.stride(type_);
  return End::NotYet;
}

uint32_t AreaWalk::fileChecksum() {
  file_.rewind();
  return checksumOf(file_, covered_ + sizeof(uint32_t));
}

void traceLastGoodHeader(const char* walker, const AifHeader& stray) {
  traceText(LogBit::Commands, "[%s] Aif_header.compress_br != NOP_IMAGE_TYPE (compress_br=0x%08x)\n", walker,
            stray.compress_br);
  traceText(LogBit::Commands, "[%s] Restoring Aif_header to the Last-Known-Good one\n", walker);
}

}  // namespace hbarm

using namespace hbarm;

uint32_t GetImageType(FILE* stream) {
  if (stream == nullptr) return RM_RAW_FILE_READ;
  ImageFile file(stream);
  return file.keepingPosition([&file] {
    uint32_t first = 0;
    if (file.readAt(0, first) != RM_STATUS_OK) return RM_RAW_FILE_READ;
    return first == NOP_IMAGE_TYPE ? RM_IMAGE_TYPE_ABSOLUTE : RM_IMAGE_TYPE_RELATIVE;
  });
}
