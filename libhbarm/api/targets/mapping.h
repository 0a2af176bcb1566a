#pragma once

#include <hbarm/targets.h>

#include <span>

#include "base/list_buffer.h"

namespace hbarm {

/// The entries that one of the standard's lists counts, within its capacity.
template <class List>
auto entriesOf(List& list, uint32_t capacity = UINT32_MAX) {
  return std::span(&list.entry[0], std::min(list.NumberOfEntries, capacity));
}

/// Room for one of the standard's lists, with the capacity in its count.
template <class List>
auto scratchList(uint32_t capacity) {
  ListBuffer<List, std::remove_extent_t<decltype(List::entry)>> list(capacity);
  if (list) list->NumberOfEntries = capacity;
  return list;
}

/// Copies the two identities of a mapping, binding or node entry. The device name is always terminated.
void copyIds(const HBA_SCSIID& scsiId, const HBA_FCPID& fcpId, HBA_SCSIID& toScsiId, HBA_FCPID& toFcpId);

RM_STATUS readTargetMapping(HBA_NAME wwpn, HBA_FCPTARGETMAPPING& mapping);

}  // namespace hbarm
