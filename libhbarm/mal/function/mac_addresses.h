#pragma once

#include "base/bytes.h"
#include "mal/client/node.h"

namespace hbarm::mal {

/// Reads a record's MACAddress and PermanentMACAddress. The first stands in for the second where that cannot be read.
template <class Record>
RM_STATUS readMacAddresses(const Node& node, Record* record) {
  const Node current = node.macs({MAL_FIELD(record, MACAddress)});
  const Node permanent = node.macs({MAL_FIELD(record, PermanentMACAddress)});
  if (permanent || !current) return permanent.status();
  copyBytes(record->PermanentMACAddress, record->MACAddress);
  return RM_STATUS_OK;
}

}  // namespace hbarm::mal
