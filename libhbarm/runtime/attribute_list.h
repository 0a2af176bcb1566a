#pragma once

#include <hbarm/attribute_list.h>

#include <optional>
#include <string_view>

#include "base/bytes.h"

namespace hbarm {

// Each of the five writers appends one whole record at `position`, counts it in `count` and `used`, and returns the
// position behind it. A record that would pass `capacity` changes nothing and gives null.
void* appendInt16Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint16_t value, uint16_t* used,
                           uint16_t capacity);
void* appendInt32Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint32_t value, uint16_t* used,
                           uint16_t capacity);
void* appendInt64Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint64_t value, uint16_t* used,
                           uint16_t capacity);
void* appendStringAttribute(uint32_t* count, void* position, RM_ATTR_TAG tag, std::string_view text, uint16_t* used,
                            uint16_t capacity);
void* appendBinaryCharAttribute(uint32_t* count, void* position, RM_ATTR_TAG tag, const void* data, uint16_t size,
                                uint16_t* used, uint16_t capacity);

/// Builds a list. From the first record that does not fit it takes no more, so a builder checks once.
class AttributeWriter {
 public:
  /// `records` is the area behind the list's count word; `capacity` is the size of the whole list, that word included.
  AttributeWriter(void* records, uint16_t capacity) : position_(records), capacity_(capacity) {}

  void u16(RM_ATTR_TAG tag, uint16_t value);
  void u32(RM_ATTR_TAG tag, uint32_t value);
  void u64(RM_ATTR_TAG tag, uint64_t value);
  void text(RM_ATTR_TAG tag, std::string_view text);
  void bytes(RM_ATTR_TAG tag, Bytes bytes);

  bool full() const { return position_ == nullptr; }
  RM_STATUS status() const { return full() ? RM_STATUS_ERROR_BUFFER_SIZE : RM_STATUS_OK; }
  uint32_t count() const { return count_; }
  /// The size of the list so far, its count word included.
  uint16_t used() const { return used_; }

 private:
  void* position_;
  uint16_t capacity_;
  uint16_t used_ = sizeof(RM_ATTR_LIST);
  uint32_t count_ = 0;
};

/// The value of the first of `count` records that has the tag.
std::optional<Bytes> findAttribute(const void* records, uint32_t count, RM_ATTR_TAG tag);

}  // namespace hbarm
