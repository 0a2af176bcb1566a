#include <hbarm/attributes.h>
#include <hbarm/port_statistics.h>

#include "api/attributes/builders.h"
#include "api/entry/frame.h"
#include "runtime/registry/port_queries.h"

namespace hbarm {
namespace {

RM_STATUS fillWith(ScratchList::Builder build, const HBA_NAME& wwpn, RM_ATTR_LIST* list, uint32_t* size) try {
  return fillAttributeList(list, size, [&](AttributeWriter& out) { return build(wwpn, out); });
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS withoutReason(RM_STATUS status) { return status == RM_STATUS_OK ? RM_STATUS_OK : RM_STATUS_ERROR; }

}  // namespace
}  // namespace hbarm

using namespace hbarm;

RM_STATUS LRM_GetHBAAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  return fillWith(buildHbaAttributes, wwpn, list, size);
}

RM_STATUS LRM_GetDiscoveryAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) try {
  RM_STATUS status = RM_STATUS_OK;
  const RM_STATUS filled = fillAttributeList(list, size, [&](AttributeWriter& out) {
    status = buildDiscoveryAttributes(wwpn, out);
    // An overheated adapter's list is complete, and agents walk it.
    return status == RM_STATUS_ERROR_OVERHEATED ? RM_STATUS_OK : status;
  });
  return filled == RM_STATUS_OK ? status : filled;
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS LRM_GetPortAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  if (HBA_NAME permanent{}; CvnGetPermanentMACFromCurrentMAC(&permanent, wwpn) == RM_STATUS_OK) wwpn = permanent;
  return withoutReason(fillWith(buildPortAttributes, wwpn, list, size));
}

RM_STATUS LRM_GetPortStatistics(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  const auto inDetail = [](const HBA_NAME& port, AttributeWriter& out) {
    return buildPortStatistics(port, out, kDetailedStatistics);
  };
  return fillWith(inDetail, wwpn, list, size);
}

RM_STATUS LRM_GetServerAttributes(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t* size) {
  return withoutReason(fillWith(buildServerAttributes, wwpn, list, size));
}

RM_STATUS LRM_GetPortState(HBA_NAME wwpn, RM_ATTR_LIST* list, uint32_t capacity) try {
  if (!holdsListCount(capacity)) return RM_STATUS_ERROR_BUFFER_SIZE;
  AttributeWriter out(list + 1, listCapacity(capacity));
  const RM_STATUS status = CvnCNAGetPortState(wwpn, out);
  list->count = out.count();
  return status;
} catch (const std::exception&) {
  list->count = 0;
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS LRM_SetAdapterAttribute(HBA_NAME wwpn, uint32_t tag, const void* value, uint32_t length) try {
  return LocalSetAdapterAttribute(wwpn, static_cast<RM_ATTR_TAG>(tag), value, length);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS LRM_GetComstarPortStatistics(HBA_NAME wwpn, RM_COMSTAR_PORT_STATS* statistics) {
  if (statistics == nullptr) return RM_STATUS_ERROR_ARG;
  const auto board = fcBoardOf(wwpn);
  return board ? CRM_GetComstarPortStatistics(*board, statistics) : RM_STATUS_ERROR_INVALID_HANDLE;
}
