#include <hlk/vmid.h>

#include "base/status_map.h"
#include "driver_info.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

template <class Table>
uint32_t exchangeTable(uint32_t board, Callback callback, Table table, Site site = Site()) {
  constexpr StatusMap kResults{{{kDriverNotSupported, HLK_VMID_NOT_SUPPORTED}, {kDriverOutOfRange, HLK_MORE_DATA}},
                               /*otherwise=*/HLK_ERROR};
  if (const uint32_t status = requireSli4(board); status != HLK_OK) return status;
  DriverCall call(board, callback, site);
  return call.invoke(table) ? HLK_OK : kResults(call.driverStatus());
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_GetQFPAPriorityList(uint32_t board, HLK_QFPA_PRIORITY_LIST* list) {
  return exchangeTable(board, TMFC_MGMT_VMID_GET_QFPA, mutableBytesOf(*list));
}

uint32_t HLK_GetVMidMapping(uint32_t board, HLK_VMID_MAPPING* mapping) {
  return exchangeTable(board, TMFC_MGMT_VMID_GET_ID_MAPPING, mutableBytesOf(*mapping));
}

uint32_t HLK_UpdateVMidMapping(uint32_t board, const HLK_VMID_MAPPING* mapping) {
  return exchangeTable(board, TMFC_MGMT_VMID_UPDATE_MAPPING, bytesOf(*mapping));
}
