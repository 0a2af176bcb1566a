/*
 * Builds and reads lists of records, each a tag, a length and a value, laid end to end. The five
 * writers choose a value's bytes and its recorded length, and one helper checks the room, writes
 * and counts. AttributeWriter feeds each returned position into the next call, so a null from one
 * record makes the later ones fail too. Reading steps from record to record by the stored lengths.
 */
#include "runtime/attribute_list.h"

namespace hbarm {
namespace {

/// Appends a record of `length` bytes: the value, then zeros.
void* append(uint32_t* count, void* position, RM_ATTR_TAG tag, Bytes value, size_t length, uint16_t* used,
             uint16_t capacity) {
  const size_t size = sizeof(RM_ATTR_RECORD) + length;
  // The sum is taken as size_t, so it cannot wrap at 16 bits. Passing this test also means that
  // the length and the new total fit the 16-bit fields they are cast to below. A record that ends
  // exactly at the capacity is still accepted.
  if (position == nullptr || *used + size > capacity) return nullptr;

  const MutableBytes record = mutableBytesAt(position, size);
  ByteWriter(record).le16(tag).le16(static_cast<uint16_t>(length)).put(value).fill(length - value.size());
  *used = static_cast<uint16_t>(*used + size);
  ++*count;
  return record.data() + size;
}

}  // namespace

void* appendInt16Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint16_t value, uint16_t* used,
                           uint16_t capacity) {
  return append(count, position, tag, bytesOf(value), sizeof value, used, capacity);
}

void* appendInt32Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint32_t value, uint16_t* used,
                           uint16_t capacity) {
  return append(count, position, tag, bytesOf(value), sizeof value, used, capacity);
}

void* appendInt64Attribute(uint32_t* count, void* position, RM_ATTR_TAG tag, uint64_t value, uint16_t* used,
                           uint16_t capacity) {
  return append(count, position, tag, bytesOf(value), sizeof value, used, capacity);
}

void* appendStringAttribute(uint32_t* count, void* position, RM_ATTR_TAG tag, std::string_view text, uint16_t* used,
                            uint16_t capacity) {
  // The extra byte guarantees a closing zero, and the recorded length includes the padding: "abc"
  // takes 4 bytes, "abcd" takes 8.
  return append(count, position, tag, bytesOf(text), roundUp(text.size() + 1, 4), used, capacity);
}

void* appendBinaryCharAttribute(uint32_t* count, void* position, RM_ATTR_TAG tag, const void* data, uint16_t size,
                                uint16_t* used, uint16_t capacity) {
  return append(count, position, tag, bytesAt(data, size), size, used, capacity);
}

void AttributeWriter::u16(RM_ATTR_TAG tag, uint16_t value) {
  position_ = appendInt16Attribute(&count_, position_, tag, value, &used_, capacity_);
}

void AttributeWriter::u32(RM_ATTR_TAG tag, uint32_t value) {
  position_ = appendInt32Attribute(&count_, position_, tag, value, &used_, capacity_);
}

void AttributeWriter::u64(RM_ATTR_TAG tag, uint64_t value) {
  position_ = appendInt64Attribute(&count_, position_, tag, value, &used_, capacity_);
}

void AttributeWriter::text(RM_ATTR_TAG tag, std::string_view text) {
  position_ = appendStringAttribute(&count_, position_, tag, text, &used_, capacity_);
}

void AttributeWriter::bytes(RM_ATTR_TAG tag, Bytes bytes) {
  position_ = appendBinaryCharAttribute(&count_, position_, tag, bytes.data(), static_cast<uint16_t>(bytes.size()),
                                        &used_, capacity_);
}

std::optional<Bytes> findAttribute(const void* records, uint32_t count, RM_ATTR_TAG tag) {
  // Nothing in the records marks the end of the list, so the count alone stops the walk and must
  // not exceed the records present.
  for (; count != 0; --count) {
    RM_ATTR_TAG found = 0;
    const void* value = nullptr;
    uint16_t length = 0;
    records = getNextAttr(records, &found, &value, &length);
    if (found == tag) return bytesAt(value, length);
  }
  return std::nullopt;
}

}  // namespace hbarm

using namespace hbarm;

const void* getNextAttr(const void* position, RM_ATTR_TAG* tag, const void** value, uint16_t* length) {
  // The header is read into a local: 16-bit and binary values are not padded, so a record may
  // start off a four-byte boundary.
  const auto record = ByteReader(bytesAt(position, sizeof(RM_ATTR_RECORD))).read<RM_ATTR_RECORD>();
  const uint8_t* const start = static_cast<const uint8_t*>(position) + sizeof record;
  *tag = record.tag;
  *length = record.length;
  *value = start;
  return start + record.length;
}
