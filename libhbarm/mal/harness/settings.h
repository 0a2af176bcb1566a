// How the writers get from a property's name and a text to a field of their record.
#pragma once

#include <hbarm/mal/harness.h>

#include <initializer_list>
#include <span>
#include <variant>

#include "base/bytes.h"

namespace hbarm::harness {

/// A field that is set from a text, in the way that its type asks for.
class Field {
 public:
  Field(uint32_t& number) : target_(&number) {}
  Field(uint8_t (&ipv4)[4]) : target_(std::span(ipv4)) {}
  Field(uint8_t (&mac)[6]) : target_(std::span(mac)) {}
  template <size_t kWidth>
  Field(char (&text)[kWidth]) : target_(std::span<char>(text)) {}

  /// An empty text is a bad IPv4 address, but a MAC address that is not given.
  RM_STATUS set(const char* text) const;

 private:
  std::variant<uint32_t*, std::span<char>, std::span<uint8_t, 4>, std::span<uint8_t, 6>> target_;
};

struct NamedField {
  const char* name;
  Field field;
};

#define NAMED(record, field) (::hbarm::harness::NamedField{#field, (record).field})

/// Sets the field that has the name, in any case.
RM_STATUS setNamed(const char* name, const char* text, std::initializer_list<NamedField> fields);

struct GivenField {
  Field field;
  const char* text;
};

/// Sets each field whose text is not empty, up to the first failure.
RM_STATUS setGiven(std::initializer_list<GivenField> fields);

/// A record in which every number is MAL_UNCHANGED.
template <Record T>
T unchanged() {
  T record;
  ByteWriter(mutableBytesOf(record)).fill(sizeof record, 0xFF);
  return record;
}

}  // namespace hbarm::harness
