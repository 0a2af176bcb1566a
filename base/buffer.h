#pragma once

#include <cstdlib>
#include <memory>

#include "base/bytes.h"

namespace hlk::base {

/// Zeroed scratch memory. A failed allocation does not throw: the buffer tests false and is empty.
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(size_t size) : data_(static_cast<uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1))), size_(size) {}

  explicit operator bool() const { return data_ != nullptr; }

  size_t size() const { return data_ ? size_ : 0; }
  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size(); }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  MutableBytes bytes() { return {data(), size()}; }
  Bytes bytes() const { return {data(), size()}; }

 private:
  struct Free {
    void operator()(uint8_t* data) const { std::free(data); }
  };

  std::unique_ptr<uint8_t, Free> data_;
  size_t size_ = 0;
};

}  // namespace hlk::base
