// Bounded access to bytes that come from, or go to, a file, a peer or an adapter.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

#include "base/namespace.h"

namespace hlk::base {

static_assert(std::endian::native == std::endian::little, "The driver's and the agent's records are little-endian.");

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

template <class T>
concept Record = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> &&
                 !std::is_same_v<std::remove_cv_t<T>, Bytes> && !std::is_same_v<std::remove_cv_t<T>, MutableBytes>;

inline Bytes bytesAt(const void* data, size_t size) { return {static_cast<const uint8_t*>(data), size}; }
inline MutableBytes mutableBytesAt(void* data, size_t size) { return {static_cast<uint8_t*>(data), size}; }

template <Record T>
Bytes bytesOf(const T& record) {
  return bytesAt(&record, sizeof record);
}
inline Bytes bytesOf(std::string_view text) { return bytesAt(text.data(), text.size()); }

template <Record T>
MutableBytes mutableBytesOf(T& record) {
  return mutableBytesAt(&record, sizeof record);
}

/// Copies as much as both sides hold, and returns how much that was.
inline size_t copyBytes(MutableBytes to, Bytes from) {
  const size_t size = std::min(to.size(), from.size());
  if (size != 0) std::memmove(to.data(), from.data(), size);
  return size;
}

inline bool allZero(Bytes bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

constexpr uint16_t swap16(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t swap32(uint32_t value) { return __builtin_bswap32(value); }
constexpr uint64_t swap64(uint64_t value) { return __builtin_bswap64(value); }

/// Reverses the bytes of each whole 32-bit word; a last 1 to 3 bytes stay.
inline void swapWords(MutableBytes bytes) {
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) std::reverse(&bytes[at], &bytes[at] + 4);
}

template <class T>
constexpr T roundUp(T value, std::type_identity_t<T> unit) {
  return (value + unit - 1) / unit * unit;
}

/// A position in a run of bytes. A step past the end moves nothing and is remembered, so a parser checks once.
template <class Byte>
class ByteCursor {
 public:
  bool ok() const { return ok_; }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }

  /// The next `size` bytes; none when there are fewer.
  std::span<Byte> take(uint64_t size) {
    if (size > remaining()) ok_ = false;
    if (!ok_) return {};
    position_ += size;
    return bytes_.subspan(position_ - size, size);
  }
  std::span<Byte> rest() { return take(remaining()); }

 protected:
  explicit ByteCursor(std::span<Byte> bytes) : bytes_(bytes) {}

  void moveTo(uint64_t offset) {
    if (offset > bytes_.size()) ok_ = false;
    if (ok_) position_ = offset;
  }

 private:
  std::span<Byte> bytes_;
  size_t position_ = 0;
  bool ok_ = true;
};

/// After an overrun every read gives zeros.
class ByteReader : public ByteCursor<const uint8_t> {
 public:
  explicit ByteReader(Bytes bytes, uint64_t offset = 0) : ByteCursor(bytes) { moveTo(offset); }

  ByteReader& at(uint64_t offset) {
    moveTo(offset);
    return *this;
  }
  ByteReader& skip(uint64_t size) {
    take(size);
    return *this;
  }

  /// A record or an integer in the host's own layout.
  template <Record T>
  T read() {
    T value{};
    copyBytes(mutableBytesOf(value), take(sizeof value));
    return value;
  }

  uint8_t u8() { return read<uint8_t>(); }
  uint16_t le16() { return read<uint16_t>(); }
  uint32_t le32() { return read<uint32_t>(); }
  uint64_t le64() { return read<uint64_t>(); }
  uint16_t be16() { return swap16(le16()); }
  uint32_t be32() { return swap32(le32()); }
  uint64_t be64() { return swap64(le64()); }

  /// A text field of `width` bytes, up to its NUL if it has one.
  std::string_view text(uint64_t width) {
    const Bytes field = take(width);
    const std::string_view whole(reinterpret_cast<const char*>(field.data()), field.size());
    return whole.substr(0, whole.find('\0'));
  }
};

/// After an overrun nothing more is written.
class ByteWriter : public ByteCursor<uint8_t> {
 public:
  explicit ByteWriter(MutableBytes bytes, uint64_t offset = 0) : ByteCursor(bytes) { moveTo(offset); }

  ByteWriter& at(uint64_t offset) {
    moveTo(offset);
    return *this;
  }
  ByteWriter& skip(uint64_t size) {
    take(size);
    return *this;
  }

  ByteWriter& put(Bytes bytes) {
    copyBytes(take(bytes.size()), bytes);
    return *this;
  }
  ByteWriter& fill(uint64_t size, uint8_t byte = 0) {
    const MutableBytes run = take(size);
    std::fill(run.begin(), run.end(), byte);
    return *this;
  }

  /// A record or an integer in the host's own layout.
  template <Record T>
  ByteWriter& write(const T& value) {
    return put(bytesAt(&value, sizeof value));
  }

  ByteWriter& u8(uint8_t value) { return write(value); }
  ByteWriter& le16(uint16_t value) { return write(value); }
  ByteWriter& le32(uint32_t value) { return write(value); }
  ByteWriter& le64(uint64_t value) { return write(value); }
  ByteWriter& be16(uint16_t value) { return write(swap16(value)); }
  ByteWriter& be32(uint32_t value) { return write(swap32(value)); }
  ByteWriter& be64(uint64_t value) { return write(swap64(value)); }

  /// A text field of `width` bytes: cut to it, or padded with zeros.
  ByteWriter& text(std::string_view text, size_t width) {
    text = text.substr(0, width);
    return put(bytesOf(text)).fill(width - text.size());
  }
};

}  // namespace hlk::base
