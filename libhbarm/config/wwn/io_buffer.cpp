#include "config/wwn/io_buffer.h"

#include <istream>
#include <ostream>

namespace hbarm {

IOBuffer::IOBuffer(int32_t fieldLimit, int32_t capacity) : data_(countOf(capacity)), widths_(countOf(fieldLimit)) {}

bool IOBuffer::addField(int32_t width) {
  if (width <= 0 || length_ + countOf(width) >= data_.size() || fieldCount_ >= widths_.size()) return false;
  widths_[fieldCount_++] = countOf(width);
  length_ += countOf(width);
  return true;
}

MutableBytes IOBuffer::nextField(size_t valueSize) {
  if (nextField_ >= std::min(fieldCount_, widths_.size())) return {};
  const size_t width = widths_[nextField_];
  if (width > valueSize || nextByte_ + width > data_.size()) return {};
  const MutableBytes field = mutableBytesAt(data_.data() + nextByte_, width);
  nextByte_ += width;
  ++nextField_;
  return field;
}

bool IOBuffer::write(std::ostream& out) const {
  return length_ <= data_.size() && out.write(data_.data(), static_cast<std::streamsize>(length_)).good();
}

bool IOBuffer::read(std::istream& in) {
  clearBuffer();
  return length_ <= data_.size() && in.read(data_.data(), static_cast<std::streamsize>(length_)).good();
}

}  // namespace hbarm
