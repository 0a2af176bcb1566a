#include "firmware/image/image_file.h"

#include <algorithm>
#include <bit>

#include "adapter/byte_order.h"
#include "base/unwaiting_open.h"

namespace hbarm {

Stream openImage(const char* path) { return streamOf(openRegularFile(path), "rb"); }

bool ImageFile::seek(uint64_t offset) { return fseeko(stream_, static_cast<off_t>(offset), SEEK_SET) == 0; }

void ImageFile::rewind() { std::rewind(stream_); }

std::optional<uint64_t> ImageFile::position() const {
  const off_t offset = ftello(stream_);
  if (offset < 0) return std::nullopt;
  return offset;
}

uint32_t ImageFile::readBytes(MutableBytes bytes) {
  const size_t count = std::fread(bytes.data(), 1, bytes.size(), stream_);
  if (count == bytes.size()) return RM_STATUS_OK;
  ByteWriter(bytes, count).fill(bytes.size() - count);
  return std::feof(stream_) != 0 ? RM_RAW_FILE_END : RM_RAW_FILE_READ;
}

uint32_t ImageFile::readWords(MutableBytes words, size_t size) {
  ByteWriter(words).fill(words.size());
  const uint32_t status = readBytes(words.first(size));
  if (reverses_) swapWords(words);
  return status;
}

uint32_t ImageFile::readAt(uint64_t offset, uint32_t& word) { return seek(offset) ? read(word) : RM_RAW_FILE_READ; }

uint32_t ImageFile::checkLength(uint64_t size) {
  return keepingPosition([&] {
    uint8_t last[1];
    if (!seek(size - 1)) return RM_RAW_FILE_READ;
    return readBytes(last) == RM_STATUS_OK ? RM_STATUS_OK : RM_RAW_FILE_END;
  });
}

uint32_t ValidateFileChecksum(ImageFile& file, uint64_t lastWord) {
  return file.keepingPosition([&] {
    uint32_t sum = kChecksumSeed;
    for (uint64_t index = 0; index <= lastWord; ++index) {
      uint32_t word = 0;
      if (file.read(word) != RM_STATUS_OK) return RM_RAW_FILE_ERROR;
      sum = std::rotl(sum, 1) ^ word;
    }
    return std::rotl(sum, 1);
  });
}

uint32_t checksumOf(ImageFile& file, uint64_t size) {
  const uint64_t words = size / sizeof(uint32_t);
  return words == 0 ? RM_RAW_FILE_ERROR : ValidateFileChecksum(file, words - 1);
}

}  // namespace hbarm
