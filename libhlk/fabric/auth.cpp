#include <hlk/auth.h>

#include "driver_info.h"
#include "transport/driver_call.h"

namespace hlk {
namespace {

template <class... Parameters>
uint32_t send(uint32_t board, DriverCall call, Parameters&&... parameters) {
  if (const uint32_t status = requireSli4(board, HLK_AUTH_NOT_ALLOWED); status != HLK_OK) return status;
  return call.invoke(parameters...) ? HLK_OK : call.rawResult();
}

/// By address, so that a caller's null reaches the platform, which refuses it.
template <class T>
MutableBytes recordAt(T* record) {
  return mutableBytesAt(record, sizeof(T));
}

}  // namespace
}  // namespace hlk

using namespace hlk;

uint32_t HLK_InitiateAuthentication(uint32_t board, HBA_WWN localWwpn, HBA_WWN remoteWwpn) {
  return send(board, {board, TMFC_MGMT_INIT_AUTH}, localWwpn, remoteWwpn);
}

uint32_t HLK_GetAuthStatus(uint32_t board, HLK_AUTH_STATUS* status) {
  return send(board, {board, TMFC_MGMT_GET_AUTH_STATUS}, recordAt(status));
}

uint32_t HLK_SetAuthConfigV2(uint32_t board, HLK_AUTH_CONFIG* config) {
  return send(board, {board, TMFC_MGMT_SET_AUTH_CONFIG_V2}, recordAt(config));
}

uint32_t HLK_GetAuthConfigV2(uint32_t board, HBA_WWN selection, HLK_AUTH_CONFIG* config, uint8_t allAdapters) {
  return send(board, {board, TMFC_MGMT_GET_AUTH_CONFIG_V2}, selection, recordAt(config), allAdapters);
}

uint32_t HLK_SetAuthPasswordV2(uint32_t board, const HLK_AUTH_PASSWORD* password) {
  return send(board, {board, TMFC_MGMT_SET_AUTH_PASSWD_V2}, bytesAt(password, sizeof *password));
}

uint32_t HLK_GetAuthPasswordV2(uint32_t board, HLK_AUTH_PASSWORD* password, uint8_t allAdapters) {
  return send(board, {board, TMFC_MGMT_GET_AUTH_PASSWD_V2}, recordAt(password), allAdapters);
}

uint32_t HLK_DeleteAuthConfigV2(uint32_t board, HLK_AUTH_CONFIG* config, uint8_t all) {
  HLK_AUTH_CONFIG blank{};
  return send(board, {board, TMFC_MGMT_DEL_AUTH_CONFIG_V2}, recordAt(all != 0 ? &blank : config), all);
}

uint32_t HLK_PersistAuthConfig(uint32_t board) { return send(board, {board, TMFC_MGMT_PERSIST_AUTH_CONFIG}); }

uint32_t HLK_DeleteAuthConfigObject(uint32_t board) { return send(board, {board, TMFC_MGMT_DEL_AUTH_CONFIG_OBJ}); }

uint32_t HLK_GetAuthConfig(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_SetAuthConfig(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_DeleteAuthConfig(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_GetAuthPassword(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_SetAuthPassword(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_EnableAuthentication(uint32_t) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_DisableAuthentication(uint32_t) { return HLK_NOT_SUPPORTED; }
uint32_t HLK_GetAuthConfigList(uint32_t, void*) { return HLK_NOT_SUPPORTED; }
