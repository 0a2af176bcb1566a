// What every fuzzer defines, and how it reads its input.
#pragma once

#include <iterator>
#include <string_view>
#include <vector>

#include "sim/memory.h"

namespace fuzz {

using sim::Data;

/// Read from the front. Behind its end it gives zeros.
class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return bytes_.empty(); }

  uint8_t u8() { return padded(1)[0]; }
  uint16_t le16() {
    const uint8_t low = u8();
    return static_cast<uint16_t>(low | u8() << 8);
  }

  /// Add rows at the end of such a table, or the inputs under corpus/ change their meaning.
  template <class Table>
  const auto& oneOf(const Table& table) {
    return table[u8() % std::size(table)];
  }

  /// Fewer at the end of the input.
  Data take(size_t size) {
    const auto front = bytes_.first(std::min(size, bytes_.size()));
    bytes_ = bytes_.subspan(front.size());
    return {front.begin(), front.end()};
  }
  Data rest() { return take(bytes_.size()); }
  Data padded(size_t size) {
    Data bytes = take(size);
    bytes.resize(size);
    return bytes;
  }

 private:
  std::span<const uint8_t> bytes_;
};

/// Runs one input. It must not depend on those before it.
void run(Input input);

/// Valid inputs to start from. They are made, not stored, so that they follow the simulator and the image builders.
std::vector<Data> seeds();

/// The bytes that select what is to be done, and the payload.
inline Data seed(std::initializer_list<size_t> selectors, std::span<const uint8_t> payload = {}) {
  Data bytes(selectors.begin(), selectors.end());
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

inline Data dataOf(std::string_view text) { return {text.begin(), text.end()}; }

/// Reports a fault that no sanitizer would see.
void require(bool condition, const char* promise);

}  // namespace fuzz
