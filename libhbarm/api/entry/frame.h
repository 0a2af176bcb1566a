// What the LRM_ entry points are made of. Each uses only the steps that it needs, in its own order:
//
//   traceEntry();
//   if (out == nullptr) return RM_STATUS_ERROR_ARG;
//   if (lacksFeature(wwpn, Feature::PciRegs)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
//   return withBoard(wwpn, [&](uint32_t board) { return worker(board, out); });
#pragma once

#include <algorithm>
#include <limits>

#include "runtime/attribute_list.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/tracing/entry_trace.h"

namespace hbarm {

/// Runs `worker` with the port's board number.
template <class Worker>
RM_STATUS withBoard(const HBA_NAME& wwpn, Worker worker, RM_STATUS unknownPort = RM_STATUS_ERROR_INVALID_HANDLE) {
  const auto board = boardOf(wwpn);
  return board ? worker(*board) : unknownPort;
}

/// Runs `worker` with the port's HBA API handle, which is closed afterwards.
template <class Worker>
RM_STATUS withHbaHandle(const HBA_NAME& wwpn, Worker worker) {
  const HbaHandle hba(wwpn);
  return hba ? worker(hba.get()) : RM_STATUS_ERROR_ILLEGAL_WWN;
}

/// The room that the caller's buffer gives a list. A list's sizes are 16-bit, so a larger buffer holds as long a list
/// as one of 65,535 bytes.
inline uint16_t listCapacity(uint32_t size) {
  return static_cast<uint16_t>(std::min<uint32_t>(size, std::numeric_limits<uint16_t>::max()));
}

/// Whether a list of the caller's stated size has room for the count word.
inline bool holdsListCount(uint32_t size) { return listCapacity(size) >= sizeof(RM_ATTR_LIST); }

/// Runs `build` on an AttributeWriter over the caller's list. Count and size are written back only on success; a list
/// without room for its count is refused before anything is built.
template <class Builder>
RM_STATUS fillAttributeList(RM_ATTR_LIST* list, uint32_t* size, Builder build) {
  if (!holdsListCount(*size)) return RM_STATUS_ERROR_BUFFER_SIZE;
  AttributeWriter out(list + 1, listCapacity(*size));
  const RM_STATUS status = build(out);
  if (status != RM_STATUS_OK) return status;
  list->count = out.count();
  *size = out.used();
  return RM_STATUS_OK;
}

}  // namespace hbarm
