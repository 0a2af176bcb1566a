#include <hlk/qos.h>

#include "driver_info.h"
#include "fabric/lists.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

constexpr size_t listSize(size_t entries) { return countedListSize<HLK_FCP_PRIORITY_ENTRY>(entries); }

/// How many keys an entry has before its first wildcard.
size_t specificity(const HLK_FCP_PRIORITY_ENTRY& entry) {
  constexpr uint64_t kWildcard = ~uint64_t{0};
  size_t keys = 0;
  while (keys < std::size(entry.keys) && ByteReader(entry.keys[keys]).le64() != kWildcard) ++keys;
  return keys;
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_QoSGetGlobalFlag(uint32_t board, uint32_t* flag) {
  DriverCall call(board, TMFC_MGMT_GET_FCP_PRIORITY_FLAG);
  if (!call.invoke()) return HLK_ERROR;
  *flag = call.header.extra;
  return HLK_OK;
}

uint32_t HLK_QoSSetGlobalFlag(uint32_t board, uint32_t flag) {
  DriverCall call(board, TMFC_MGMT_SET_FCP_PRIORITY_FLAG);
  call.header.extra = flag;
  return call.invoke() ? HLK_OK : HLK_ERROR;
}

uint32_t HLK_QoSGetConfig(uint32_t board, HLK_FCP_PRIORITY_LIST* list) {
  Buffer reply(listSize(HLK_MAX_PRIORITY_ENTRIES));
  if (!reply) return HLK_NO_MEMORY;
  const uint32_t capacity = list->count;
  if (capacity > HLK_MAX_PRIORITY_ENTRIES) return HLK_ERROR;

  DriverCall call(board, TMFC_MGMT_GET_FCP_PRIORITY);
  call.header.length = capacity;
  if (!call.invoke(reply)) return HLK_ERROR;
  copyBytes(mutableBytesAt(list, listSize(capacity)), reply);
  return list->count > capacity ? HLK_MORE_DATA : HLK_OK;
}

uint32_t HLK_QoSSetConfig(uint32_t board, HLK_FCP_PRIORITY_LIST* list) {
  Buffer sent(listSize(HLK_MAX_PRIORITY_ENTRIES));
  if (!sent) return HLK_NO_MEMORY;
  if (list->count > HLK_MAX_PRIORITY_ENTRIES) return HLK_ERROR;

  order_fcp_priority_list(list);
  copyBytes(sent, bytesAt(list, listSize(list->count)));
  DriverCall call(board, TMFC_MGMT_SET_FCP_PRIORITY);
  call.header.length = list->count;
  return call.invoke(sent) ? HLK_OK : HLK_ERROR;
}

uint32_t order_fcp_priority_list(HLK_FCP_PRIORITY_LIST* list) {
  const std::span entries(list->entries, list->count);
  std::ranges::reverse(entries);
  std::ranges::stable_sort(entries, std::greater(), specificity);
  return HLK_OK;
}

uint32_t HLK_GetQoSLinkSpeed(uint32_t board, uint16_t* speed) {
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  DriverCall call(board, TMFC_MGMT_GET_LOGICAL_LINK_SPEED);
  if (!call.invoke()) return HLK_ERROR;
  *speed = call.header.value == 0 ? HLK_QOS_NO_LIMIT : static_cast<uint16_t>(call.header.value) / 10;
  return HLK_OK;
}
