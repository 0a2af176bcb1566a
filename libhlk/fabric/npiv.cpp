#include <hlk/driver_info.h>
#include <hlk/npiv.h>

#include "fabric/lists.h"
#include "transport/driver_call.h"
#include "wwn_block.h"

namespace hlk {
namespace {

struct DriverNode {
  HLK_NODE_INFO_ENTRY unpacked() const {
    const HBA_FCPSCSIENTRY ids = mapping.unpacked();
    return {type, ids.ScsiId, ids.FcpId, flags};
  }

  uint32_t type;
  DriverMapping mapping;
  uint32_t flags;
  uint32_t unused;
};
static_assert(sizeof(DriverNode) == 308);

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_VPGetAttrib(uint32_t board, const HBA_WWN* wwpn, HLK_VPORT_ATTRIB* attributes) {
  WwnBlock name{.wwpn = *wwpn};
  DriverCall call(board, TMFC_MGMT_VPORT_GET_ATTRIB);
  if (call.invoke(name, *attributes)) return HLK_OK;
  return call.header.replyLength == 0 ? HLK_ILLEGAL_WWN : HLK_ERROR;
}

uint32_t HLK_VPGetList(uint32_t board, HLK_VPORT_LIST* list) {
  Buffer reply(countedListSize<HLK_VPORT_ENTRY>(HLK_MAX_VPORTS));
  if (!reply) return HLK_NO_MEMORY;

  DriverCall call(board, TMFC_MGMT_VPORT_GET_LIST);
  call.header.length = list->count;
  if (call.invoke(reply)) return deliverCountedList<HLK_VPORT_ENTRY>(reply, list->count, list->entries);
  if (call.driverStatus() != kDriverListTooLong) return HLK_ERROR;
  list->count = ByteReader(reply).le32();
  return HLK_MORE_DATA;
}

uint32_t HLK_VPGetResource(uint32_t board, HLK_VPORT_RESOURCE* resource) {
  return readRecord(board, TMFC_MGMT_VPORT_GET_RESRC, resource);
}

uint32_t HLK_GetAllNodeInfoByWWN(uint32_t board, const HBA_WWN* wwpn, HLK_NODE_INFO_LIST* list) {
  Buffer reply(countedListSize<DriverNode>(HLK_MAX_NODES));
  if (!reply) return HLK_NO_MEMORY;

  const uint32_t capacity = list->count;
  WwnBlock name{.wwpn = *wwpn};
  DriverCall call(board, TMFC_MGMT_VPORT_GET_NODE_INFO);
  call.header.length = capacity;
  if (call.invoke(name, reply)) {
    return deliverCountedList<DriverNode>(reply, list->count, list->entries, std::mem_fn(&DriverNode::unpacked));
  }
  list->count = ByteReader(reply).le32();
  if (call.driverStatus() == kDriverListTooLong && capacity < list->count) return HLK_MORE_DATA;
  return call.driverStatus() == kDriverNotSupported ? HLK_NOT_SUPPORTED : HLK_ERROR;
}

uint32_t HLK_NPIVReadyTest(uint32_t board, uint32_t* readiness) {
  DriverCall call(board, TMFC_MGMT_NPIV_READY);
  if (!call.invoke()) return HLK_ERROR;
  *readiness = call.header.value;
  return HLK_OK;
}

uint32_t HLK_VPCreate(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_VPDelete(uint32_t, const HBA_WWN*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_VPDeleteV2(uint32_t, const HLK_VPORT_ID*, uint32_t, uint32_t) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_GetFcpTargetMappingByWWN(uint32_t, const HBA_WWN*, HBA_FCPTARGETMAPPING*) { return HLK_NOT_SUPPORTED; }
