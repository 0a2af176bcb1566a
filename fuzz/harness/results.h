// Room for the results of a call, exactly as much as its header asks for, so that AddressSanitizer sees any more that
// is written. As a temporary it lasts for the call: LRM_GetFwParams(name, Out(9), Count(9)).
#pragma once

#include <hbarm/attribute_list.h>
#include <hbarm/attributes.h>

#include <type_traits>

#include "base/buffer.h"
#include "harness/fuzzer.h"

namespace fuzz {

/// So many zeroed records of whatever type the call takes; bytes for a void pointer.
class Out {
 public:
  explicit Out(size_t count = 1) : count_(count) {}

  template <class Record>
  operator Record*() {
    buffer_ = hlk::base::Buffer(count_ * sizeof(std::conditional_t<std::is_void_v<Record>, char, Record>));
    return reinterpret_cast<Record*>(buffer_.data());
  }

 private:
  size_t count_;
  hlk::base::Buffer buffer_;
};

/// A count that goes in and comes out.
class Count {
 public:
  explicit Count(uint32_t room) : value_(room) {}
  operator uint32_t*() { return &value_; }

 private:
  uint32_t value_;
};

/// A head whose member `count` tells the room, and the entries behind it.
template <class Head>
class List {
 public:
  template <class Number>
  List(Number Head::*count, size_t room, size_t entrySize) : buffer_(sizeof(Head) + room * entrySize) {
    static_cast<Head*>(*this)->*count = static_cast<Number>(room);
  }
  template <class Number>
  List(Number Head::*count, size_t room) : List(count, room, sizeof Head::entries[0]) {}

  operator Head*() { return reinterpret_cast<Head*>(buffer_.data()); }

 private:
  hlk::base::Buffer buffer_;
};

/// Builds each attribute list of a port and walks it, as an agent does.
inline void readAttributeLists(HBA_NAME name) {
  constexpr uint32_t kSize = 4096;
  constexpr int32_t kNoSuchTag = 0x7FFF;
  for (const auto get :
       {LRM_GetHBAAttributes, LRM_GetPortAttributes, LRM_GetPortStatistics, LRM_GetDiscoveryAttributes}) {
    Out room(kSize / sizeof(RM_ATTR_LIST));
    RM_ATTR_LIST* const list = room;
    if (get(name, list, Count(kSize)) == RM_STATUS_OK) RM_GetAttributeValue(list, kNoSuchTag, Out(), Out());
  }
}

}  // namespace fuzz
