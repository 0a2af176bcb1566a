// An attribute list as an agent holds it, read by the test's own walk.
#pragma once

#include <hbarm/attributes.h>

#include <map>

#include "support/host_test.h"

namespace test {

class Attributes {
 public:
  using Getter = RM_STATUS (*)(HBA_NAME, RM_ATTR_LIST*, uint32_t*);

  /// Asks for the list. Its count word reads 0xEEEEEEEE until the call has set it.
  Attributes(Getter get, HBA_NAME wwpn, uint32_t capacity = 4096)
      : size(capacity), buffer_(std::max<size_t>(capacity, 4), 0xEE) {
    status = get(wwpn, reinterpret_cast<RM_ATTR_LIST*>(buffer_.data()), &size);
    if (count() != 0xEEEEEEEE) walk();
  }

  uint32_t count() { return sim::Memory(buffer_).le32(0); }
  bool has(uint16_t tag) const { return values_.contains(tag); }

  // These read the first record with the tag, and throw when there is none.
  sim::Data bytes(uint16_t tag) const { return values_.at(tag); }
  std::string text(uint16_t tag) { return value(tag).text(0, value(tag).size()); }
  uint32_t u32(uint16_t tag) { return value(tag).le32(0); }
  uint64_t u64(uint16_t tag) { return value(tag).le64(0); }
  sim::Wwn wwn(uint16_t tag) { return value(tag).wwn(0); }

  RM_STATUS status;
  uint32_t size;  ///< The size word.
  size_t walked = 4;
  std::vector<uint16_t> tags;

 private:
  sim::Memory value(uint16_t tag) { return values_.at(tag); }

  void walk() {
    const sim::Memory list(buffer_);
    while (tags.size() < count()) {
      const uint16_t length = list.le16(walked + 2);
      tags.push_back(list.le16(walked));
      values_.emplace(tags.back(), list.bytes(walked + 4, length));
      walked += 4 + length;
    }
  }

  sim::Data buffer_;
  std::map<uint16_t, sim::Data> values_;
};

/// A second-generation builder as a Getter.
template <auto kBuild, auto... kDetail>
RM_STATUS secondGeneration(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  uint32_t count = 0;
  uint16_t used = 0;
  const RM_STATUS status = kBuild(&wwpn, list + 1, &count, &used, static_cast<uint16_t>(*size), kDetail...);
  list->count = count;
  *size = used;
  return status;
}

}  // namespace test
