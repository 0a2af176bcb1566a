// The simulator's own access to request bytes. It shares nothing with the libraries' readers and writers, so that a
// wrong offset or byte order on one side cannot agree with itself on the other.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Data = std::vector<uint8_t>;

/// A World Wide Name as the number that it reads as: 0x100002564B000001.
using Wwn = uint64_t;

/// Thrown by whatever finds a request malformed; the driver turns it into a refusal.
struct Malformed : std::runtime_error {
  using runtime_error::runtime_error;
};

/// A window on bytes, addressed by offset. Reaching outside it throws Malformed.
class Memory {
 public:
  Memory() = default;
  Memory(void* data, size_t size) : bytes_(static_cast<uint8_t*>(data), size) {}
  Memory(Data& data) : bytes_(data) {}

  size_t size() const { return bytes_.size(); }
  uint8_t* data() const { return bytes_.data(); }

  Memory window(size_t at, size_t size) const {
    if (at > bytes_.size() || size > bytes_.size() - at) throw Malformed("access outside the buffer");
    return {bytes_.data() + at, size};
  }
  Memory from(size_t at) const { return window(at, size() - std::min(at, size())); }

  uint8_t u8(size_t at) const { return static_cast<uint8_t>(little(at, 1)); }
  uint16_t le16(size_t at) const { return static_cast<uint16_t>(little(at, 2)); }
  uint32_t le32(size_t at) const { return static_cast<uint32_t>(little(at, 4)); }
  uint64_t le64(size_t at) const { return little(at, 8); }
  uint16_t be16(size_t at) const { return static_cast<uint16_t>(big(at, 2)); }
  uint32_t be32(size_t at) const { return static_cast<uint32_t>(big(at, 4)); }
  uint64_t be64(size_t at) const { return big(at, 8); }
  Wwn wwn(size_t at) const { return be64(at); }

  Data bytes(size_t at, size_t size) const {
    const auto run = window(at, size).bytes_;
    return {run.begin(), run.end()};
  }
  std::string text(size_t at, size_t width) const {
    const auto field = window(at, width).bytes_;
    return {field.begin(), std::find(field.begin(), field.end(), 0)};
  }

  void setU8(size_t at, uint8_t value) const { setLittle(at, 1, value); }
  void setLe16(size_t at, uint16_t value) const { setLittle(at, 2, value); }
  void setLe32(size_t at, uint32_t value) const { setLittle(at, 4, value); }
  void setLe64(size_t at, uint64_t value) const { setLittle(at, 8, value); }
  void setBe16(size_t at, uint16_t value) const { setBig(at, 2, value); }
  void setBe32(size_t at, uint32_t value) const { setBig(at, 4, value); }
  void setBe64(size_t at, uint64_t value) const { setBig(at, 8, value); }
  void setWwn(size_t at, Wwn name) const { setBe64(at, name); }

  void setBytes(size_t at, std::span<const uint8_t> bytes) const {
    std::copy(bytes.begin(), bytes.end(), window(at, bytes.size()).data());
  }
  /// Cut to the width, or padded to it with zeros.
  void setText(size_t at, size_t width, std::string_view text) const {
    const Memory field = window(at, width);
    field.clear();
    std::copy_n(text.begin(), std::min(width, text.size()), field.data());
  }
  void clear() const { std::fill_n(data(), size(), uint8_t{0}); }

 private:
  uint64_t big(size_t at, size_t size) const {
    uint64_t value = 0;
    for (const uint8_t byte : window(at, size).bytes_) value = value << 8 | byte;
    return value;
  }
  uint64_t little(size_t at, size_t size) const { return __builtin_bswap64(big(at, size)) >> (64 - 8 * size); }

  void setLittle(size_t at, size_t size, uint64_t value) const {
    for (uint8_t& byte : window(at, size).bytes_) {
      byte = static_cast<uint8_t>(value);
      value >>= 8;
    }
  }
  void setBig(size_t at, size_t size, uint64_t value) const {
    setLittle(at, size, __builtin_bswap64(value) >> (64 - 8 * size));
  }

  std::span<uint8_t> bytes_;
};

}  // namespace sim
