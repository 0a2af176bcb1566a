#pragma once

#include "base/buffer.h"

namespace hlk::base {

/// Zeroed room for a C list, a head with an open-ended array, of `capacity` entries. Tests false like a Buffer.
template <class List, class Entry>
class ListBuffer {
 public:
  ListBuffer() = default;
  explicit ListBuffer(size_t capacity) : buffer_(sizeof(List) + capacity * sizeof(Entry)) {}

  explicit operator bool() const { return static_cast<bool>(buffer_); }
  List* get() { return reinterpret_cast<List*>(buffer_.data()); }
  const List* get() const { return reinterpret_cast<const List*>(buffer_.data()); }
  List* operator->() { return get(); }
  const List* operator->() const { return get(); }

 private:
  Buffer buffer_;
};

}  // namespace hlk::base
