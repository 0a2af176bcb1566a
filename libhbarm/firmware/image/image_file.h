#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include <hbarm/library.h>
#include <hbarm/status.h>

#include "base/bytes.h"
#include "base/file.h"

namespace hbarm {

/// An image or another file that is read whole, opened for reading only where it is a regular file: a device may act on
/// an open, and a pipe would hold the call, and whatever it holds, until a writer came. Anything else is not opened,
/// and gives none, as a file that is not there does.
Stream openImage(const char* path);

/// An open PRG or absolute image: big-endian words, read from a position. The stream stays the caller's.
class ImageFile {
 public:
  enum class Order { AsAdapterNeeds, AlwaysReversed };

  explicit ImageFile(std::FILE* stream, Order order = Order::AsAdapterNeeds)
      : stream_(stream), reverses_(order == Order::AlwaysReversed || gHostEndian == 0) {}

  /// Succeeds beyond the end too; the next read then finds it.
  [[nodiscard]] bool seek(uint64_t offset);
  void rewind();
  std::optional<uint64_t> position() const;

  // The readers give 0, RM_RAW_FILE_END or RM_RAW_FILE_READ. What a short read did not reach is zero.

  uint32_t readBytes(MutableBytes bytes);

  /// Fills `words` from the next `size` bytes. A last partial word is padded with zeros.
  uint32_t readWords(MutableBytes words, size_t size);

  template <Record T>
  uint32_t read(T& words) {
    return readWords(mutableBytesOf(words), sizeof words);
  }

  /// Reads the word at `offset`; a failed seek is a failed read.
  uint32_t readAt(uint64_t offset, uint32_t& word);

  /// 0 when the file has at least `size` bytes. The position stays.
  uint32_t checkLength(uint64_t size);

  /// Runs `step` and goes back to where it began. RM_RAW_FILE_READ, in place of its status, when that fails.
  template <class Step>
  uint32_t keepingPosition(Step step) {
    const auto start = position();
    const uint32_t status = step();
    return start && seek(*start) ? status : RM_RAW_FILE_READ;
  }

 private:
  std::FILE* stream_;
  bool reverses_;
};

/// The checksum over `lastWord` + 1 words from the position, which stays: 0 when they are intact. RM_RAW_FILE_ERROR
/// when they cannot be read.
uint32_t ValidateFileChecksum(ImageFile& file, uint64_t lastWord);

/// The same for the whole words among the next `size` bytes.
uint32_t checksumOf(ImageFile& file, uint64_t size);

}  // namespace hbarm
