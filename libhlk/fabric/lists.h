// Handing the driver's lists and replies to the caller.
#pragma once

#include <hlk/snia.h>
#include <hlk/status.h>

#include <functional>

#include "base/bytes.h"

namespace hlk {

/// Copies what the driver has delivered and the caller has room for, and returns how much that was.
inline uint32_t deliverClipped(Bytes reply, uint32_t replyLength, void* to, size_t capacity) {
  return static_cast<uint32_t>(copyBytes(mutableBytesAt(to, std::min<size_t>(replyLength, capacity)), reply));
}

/// Converts as many of the driver's `found` entries as `reply` holds and the caller has room for. `count` holds the
/// capacity and receives the number of entries; with HLK_MORE_DATA, the number needed.
template <class DriverEntry, class Entry, class Convert = std::identity>
uint32_t deliverList(Bytes reply, uint32_t found, uint32_t& count, Entry* entries, Convert convert = {}) {
  const auto delivered =
      static_cast<uint32_t>(std::min<size_t>(std::min(found, count), reply.size() / sizeof(DriverEntry)));
  ByteReader in(reply);
  for (Entry& entry : std::span(entries, delivered)) entry = convert(in.read<DriverEntry>());

  const bool tooShort = found > count;
  count = tooShort ? found : delivered;
  return tooShort ? HLK_MORE_DATA : HLK_OK;
}

/// The same for a reply that begins with its count.
template <class DriverEntry, class Entry, class Convert = std::identity>
uint32_t deliverCountedList(Bytes reply, uint32_t& count, Entry* entries, Convert convert = {}) {
  ByteReader in(reply);
  const uint32_t found = in.le32();
  return deliverList<DriverEntry>(in.rest(), found, count, entries, convert);
}

template <class DriverEntry>
constexpr size_t countedListSize(size_t entries) {
  return sizeof(uint32_t) + entries * sizeof(DriverEntry);
}

/// The standard's mapping entry without its padding.
struct DriverMapping {
  HBA_FCPSCSIENTRY unpacked() const { return {scsiId, {portId, wwnn, wwpn, ByteReader(lun).read<HBA_UINT64>()}}; }

  HBA_SCSIID scsiId;
  uint32_t portId;
  HBA_WWN wwnn;
  HBA_WWN wwpn;
  uint8_t lun[8];
};
static_assert(sizeof(DriverMapping) == 296);

}  // namespace hlk
