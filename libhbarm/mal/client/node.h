// Walking the property tree.
#pragma once

#include <hbarm/mal/values.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "mal/client/value.h"

namespace hbarm::mal {

using Rows = std::initializer_list<MAL_PROPERTY_ROW>;

/// A tri-state to write, with the texts that its property takes.
struct MAL_FLAG_ROW {
  const char* name;
  const uint32_t* value;
  FlagTexts texts;
};

/// A place in the tree, or the status of the step that failed on the way to it. A step from a failed node asks nothing
/// of the provider and fails alike, so a chain stops at its first failure and is checked once:
///
///   return Node(port).object("DCBX").object("DCBXPortVars").ints({...}).flags({...}).status();
class [[nodiscard]] Node {
 public:
  explicit Node(MAL_TAG tag) : tag_(tag) {}

  explicit operator bool() const { return status_ == RM_STATUS_OK; }
  RM_STATUS status() const { return status_; }
  /// The root's after a failed lookup.
  MAL_TAG tag() const { return tag_; }
  /// Ends a chain whose failure shows only in the fill values.
  void ignore() const {}

  // Down to a child.
  Node child(const char* name, uint32_t type) const;
  Node object(const char* name) const { return child(name, MAL_NODE_OBJECT); }
  Node property(const char* name) const { return child(name, MAL_NODE_PROPERTY); }
  Node instance(const char* className, uint32_t number) const;

  // The other steps stay at this node.

  /// Runs `step(tag, arguments...)`, which returns a status.
  template <class Step, class... Arguments>
  Node then(Step step, Arguments... arguments) const {
    return *this ? with(step(tag_, arguments...)) : *this;
  }
  /// Fails with `refusal` unless a condition on the caller's arguments holds.
  Node require(bool condition, RM_STATUS refusal) const { return *this && !condition ? with(refusal) : *this; }
  /// Takes over the failure of a chain that branched off.
  Node after(const Node& branch) const { return require(static_cast<bool>(branch), branch.status()); }

  Node texts(Rows rows) const { return fill(MAL_GetStringProperties, rows); }
  Node ints(Rows rows) const { return fill(MAL_GetIntProperties, rows); }
  Node ints64(Rows rows) const { return fill(MAL_GetInt64Properties, rows); }
  Node hexes(Rows rows) const { return fill(MAL_GetHexProperties, rows); }
  Node hexes64(Rows rows) const { return fill(MAL_GetHex64Properties, rows); }
  Node flags(Rows rows) const { return fill(MAL_GetBoolProperties, rows); }
  Node ipv4s(Rows rows) const { return fill(MAL_GetIpAddrProperties, rows); }
  Node ipv6s(Rows rows) const { return fill(MAL_GetIpV6AddrProperties, rows); }
  Node macs(Rows rows) const { return fill(MAL_GetMacAddrProperties, rows); }

  /// One property as it stands; the provider is told the size of `value`.
  Node read(const char* name, std::span<char> value) const { return read(property(name), value); }
  Node write(const char* name, const Value& value) const { return write(property(name), value); }
  // The same in two steps, for a caller to whom a missing property and a refused access differ.
  Node read(const Node& property, std::span<char> value) const;
  Node write(const Node& property, const Value& value) const;

  /// Refuses a flag that is neither on nor off.
  Node writeFlag(const char* name, uint32_t flag, FlagTexts texts) const;

  /// Writes the text unless it is empty.
  Node update(const char* name, std::string_view text) const { return text.empty() ? *this : write(name, text); }
  /// Writes `format(number)` unless the number is MAL_UNCHANGED.
  Node update(const char* name, uint32_t number, Value (*format)(uint32_t)) const;
  /// Writes the flags that are not MAL_UNCHANGED.
  Node update(std::initializer_list<MAL_FLAG_ROW> rows) const;

 private:
  Node with(RM_STATUS status) const {
    Node node = *this;
    node.status_ = status;
    return node;
  }
  Node fill(RM_STATUS (*reader)(MAL_TAG, uint32_t, const MAL_PROPERTY_ROW*), Rows rows) const {
    return then(reader, static_cast<uint32_t>(rows.size()), rows.begin());
  }

  MAL_TAG tag_;
  RM_STATUS status_ = RM_STATUS_OK;
};

/// Reads objects into consecutive records by `read(tag, &record)`, up to the first failure.
template <class Record, class Reader>
RM_STATUS readEach(std::span<const MAL_TAG> tags, Record* records, Reader read) {
  for (const MAL_TAG tag : tags) {
    if (const RM_STATUS status = read(tag, records++)) return status;
  }
  return RM_STATUS_OK;
}

/// The instances of a class under a node: their numbers at first, their tags once resolved. Empty after a failure.
class Instances {
 public:
  /// Keeps the first `limit` of those listed.
  Instances(const Node& parent, const char* className, uint32_t limit = MAL_MAX_INSTANCES);

  Instances& resolve();

  explicit operator bool() const { return status_ == RM_STATUS_OK; }
  RM_STATUS status() const { return status_; }
  uint32_t size() const { return *this ? count_ : 0; }
  const uint32_t* begin() const { return list_.data(); }
  const uint32_t* end() const { return begin() + size(); }

  /// readEach of the resolved instances.
  template <class Record, class Reader>
  RM_STATUS readInto(Record* records, Reader read) const {
    return *this ? readEach({begin(), end()}, records, read) : status_;
  }

  /// The same for records that name their entry by its Tag. `count` is written when all of them were read.
  template <class Record, class Reader>
  RM_STATUS readTable(Record* records, uint32_t* count, Reader read) const {
    for (uint32_t i = 0; i < size(); ++i) records[i].Tag = list_[i];
    const RM_STATUS status = readInto(records, read);
    if (status == RM_STATUS_OK) *count = size();
    return status;
  }

 private:
  Node parent_;
  const char* className_;
  RM_STATUS status_;
  uint32_t count_ = MAL_MAX_INSTANCES;
  std::array<uint32_t, MAL_MAX_INSTANCES> list_{};
};

/// Room for the answer of a MAL_Enumerate call: `MAL_EnumerateChannels(port, &tags.count, tags.list)`.
struct TagList {
  std::span<const MAL_TAG> first(uint32_t limit = MAL_MAX_INSTANCES) const { return {list, std::min(count, limit)}; }

  uint32_t count = MAL_MAX_INSTANCES;
  MAL_TAG list[MAL_MAX_INSTANCES]{};
};

/// Replaces instance numbers by their objects' tags, up to the first that is not found.
RM_STATUS resolveInstances(const Node& parent, const char* className, std::span<uint32_t> list);

}  // namespace hbarm::mal
