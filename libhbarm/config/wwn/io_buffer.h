#pragma once

#include <iosfwd>
#include <vector>

#include "base/bytes.h"

namespace hbarm {

/// A row of fields of fixed widths, on its way to or from a file. A step that does not fit moves nothing.
class IOBuffer {
 public:
  IOBuffer(int32_t fieldLimit, int32_t capacity);
  IOBuffer(const IOBuffer&) = default;
  IOBuffer& operator=(const IOBuffer&) = default;
  virtual ~IOBuffer() = default;

  /// The fields together must stay below the capacity.
  bool addField(int32_t width);

  /// Stores the next field.
  template <Record T>
  bool add(const T& value) {
    const MutableBytes field = nextField(sizeof value);
    return copyBytes(field, bytesOf(value)) != 0;
  }

  /// Takes the next field.
  template <Record T>
  bool remove(T& value) {
    return copyBytes(mutableBytesOf(value), nextField(sizeof value)) != 0;
  }

  bool write(std::ostream& out) const;
  bool read(std::istream& in);

  /// Goes back to the first field.
  void clearBuffer() { nextByte_ = nextField_ = 0; }

  void setBufferSize(int32_t length) { length_ = countOf(length); }
  void setNextByte(int32_t position) { nextByte_ = countOf(position); }
  void setNumFields(int32_t count) { fieldCount_ = countOf(count); }
  void setNextField(int32_t index) { nextField_ = countOf(index); }

 private:
  static size_t countOf(int32_t value) { return static_cast<size_t>(std::max(value, 0)); }

  /// Empty when no field is left, or it is wider than the value or passes the capacity.
  MutableBytes nextField(size_t valueSize);

  size_t length_ = 0;
  size_t nextByte_ = 0;
  size_t fieldCount_ = 0;
  size_t nextField_ = 0;
  std::vector<char> data_;
  std::vector<size_t> widths_;
};

}  // namespace hbarm
