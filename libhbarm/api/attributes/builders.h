// The builders behind the attribute entry points. Each takes the port's short-task lock while it asks the adapter, so
// the caller must not hold it. A value that cannot be read is left out; RM_STATUS_ERROR_BUFFER_SIZE is a full list.
#pragma once

#include <hbarm/attributes.h>

#include "runtime/attribute_list.h"

namespace hbarm {

/// An overheated adapter's list ends early, at its temperature, with RM_STATUS_ERROR_OVERHEATED.
RM_STATUS buildHbaAttributes(const HBA_NAME& wwpn, AttributeWriter& out);
/// With RM_STATUS_ERROR_OVERHEATED the list is complete all the same.
RM_STATUS buildDiscoveryAttributes(const HBA_NAME& wwpn, AttributeWriter& out);
RM_STATUS buildPortAttributes(const HBA_NAME& wwpn, AttributeWriter& out);
RM_STATUS CvnCNAGetPortState(const HBA_NAME& wwpn, AttributeWriter& out);
RM_STATUS buildServerAttributes(const HBA_NAME& unused, AttributeWriter& out);

inline constexpr uint32_t kDetailedStatistics = 1;
RM_STATUS buildPortStatistics(const HBA_NAME& wwpn, AttributeWriter& out, uint32_t detail);

/// Writes one of the seven attributes that LRM_SetAdapterAttribute names.
RM_STATUS LocalSetAdapterAttribute(HBA_NAME wwpn, RM_ATTR_TAG tag, const void* value, uint32_t length);

/// A list that the library builds in order to look values up in it.
///
///   const ScratchList adapter(buildHbaAttributes, wwpn);
///   if (adapter.status() != RM_STATUS_OK) return adapter.status();
///   const auto serial = adapter.text(RM_ATTR_SERIAL_NUMBER);
class ScratchList {
 public:
  using Builder = RM_STATUS (*)(const HBA_NAME&, AttributeWriter&);

  ScratchList(Builder build, const HBA_NAME& wwpn);

  /// The builder's, or RM_STATUS_ERROR_NO_MEMORY. After a failure the records written so far can still be found.
  RM_STATUS status() const { return status_; }

  std::optional<Bytes> find(RM_ATTR_TAG tag) const { return findAttribute(records_.data(), count_, tag); }
  std::optional<uint32_t> u32(RM_ATTR_TAG tag) const;
  /// Empty when there is no such record.
  std::string_view text(RM_ATTR_TAG tag) const;
  /// Zero when there is no such record.
  HBA_NAME name(RM_ATTR_TAG tag) const;

 private:
  static constexpr uint16_t kCapacity = 4096;

  std::array<uint8_t, kCapacity - sizeof(RM_ATTR_LIST)> records_;
  uint32_t count_ = 0;
  RM_STATUS status_;
};

}  // namespace hbarm
