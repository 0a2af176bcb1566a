#include <hlk/module.h>

#include <cerrno>

#include "base/status_map.h"
#include "base/text.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

template <class... Parameters>
uint32_t rawResultOf(DriverCall call, Parameters&&... parameters) {
  return call.invoke(parameters...) ? HLK_OK : call.rawResult();
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t ModInfo(void* info) {
  return rawResultOf(DriverCall(TMFC_MGMT_MOD_INFO), mutableBytesAt(info, HLK_MODULE_INFO_SIZE));
}

uint32_t LogMsg(const void* message) {
  return rawResultOf(DriverCall(TMFC_MGMT_LOG_MSG), bytesAt(message, HLK_LOG_MESSAGE_SIZE));
}

uint32_t CallVer(HLK_SIGNATURE* driver, HLK_SIGNATURE* library) {
  library->version = tmfc_mgmt_signature.version;
  copyText(library->name, tmfc_mgmt_signature.name);
  copyText(library->vendor, tmfc_mgmt_signature.vendor);
  library->callbackCount = tmfc_mgmt_signature.callbackCount;
  return rawResultOf(DriverCall(TMFC_MGMT_CALL_VER), *driver);
}

uint32_t EventTest(uint32_t board, uint32_t first, uint32_t second) {
  DriverCall call(board, TMFC_MGMT_EVENT_TEST);
  call.header.subcommand = first;
  call.header.value = second;
  return rawResultOf(call);
}

uint32_t HLK_GetPCIIds(uint32_t board, void* ids) {
  DriverCall call(board, TMFC_MGMT_GET_PCI_SBDF);
  call.expectFailure();
  return call.invoke(mutableBytesAt(ids, HLK_PCI_IDS_SIZE)) ? HLK_OK : HLK_ERROR;
}

uint32_t HLK_GetTrunkInfo(uint32_t board, HLK_TRUNK_INFO* info) {
  constexpr StatusMap kResults{{{kDriverNotSupported, HLK_NOT_SUPPORTED}}, /*otherwise=*/HLK_ERROR};
  if (info == nullptr) return HLK_MORE_DATA;

  DriverCall call(board, TMFC_MGMT_GET_TRUNK_INFO);
  call.header.subcommand = TMFC_MGMT_GET_TRUNK_INFO;
  if (call.invoke(*info)) return HLK_OK;
  return call.platformResult() == EINVAL ? HLK_TRUNK_UNKNOWN_REQUEST : kResults(call.driverStatus());
}
