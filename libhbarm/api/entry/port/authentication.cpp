// DH-CHAP. These entry points have no workers: they take the locks and call the driver interface themselves.
#include <hbarm/authentication.h>

#include "api/authentication/call.h"
#include "api/authentication/tables.h"

using namespace hbarm;
using namespace hbarm::authentication;

RM_STATUS LRM_GetAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list, uint8_t allAdapters) {
  const AuthCall call(wwpn, Sli4::Required);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();
  if (list == nullptr) return RM_STATUS_ERROR;
  HLK_AUTH_CONFIG config{.version = HLK_AUTH_CONFIG_VERSION, .count = list->count};
  const HBA_NAME selection = selectionOf(*list, config);

  call.announce(scopeFor(allAdapters));
  HeldLock lock = call.lockQuietly(scopeFor(allAdapters));
  if (!lock) {
    trace(LogBit::Locks, "%s: Error, unable to acquire HBA semaphore. Board=%d", call.name(), call.board());
    return lock.status();
  }
  const uint32_t result = HLK_GetAuthConfigV2(call.board(), selection, &config, allAdapters);
  lock.release();

  if (result == HLK_OK) {
    list->count = std::min({config.count, list->count, HLK_MAX_AUTH_ENTRIES});
    for (uint32_t i = 0; i < list->count; ++i) copySettings(config.entries[i], list->entries[i]);
  }
  trace(LogBit::Security, "%s: back from HLK_GetAuthConfigV2, status=0x%x, board=%d,", call.name(), result,
        call.board());
  trace(LogBit::Security, "%s: # of entries returned=%d.", call.name(), list->count);
  return configStatusOf(result);
}

RM_STATUS LRM_SetAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list) try {
  const AuthCall call(wwpn, Sli4::Optional);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();
  HLK_AUTH_CONFIG config;
  if (const RM_STATUS status = fillRequest(list, copySettings, config); status != RM_STATUS_OK) return status;

  HeldLock lock = call.lock(Scope::Adapter);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const uint32_t result = HLK_SetAuthConfigV2(call.board(), &config);
  finishChange(call, result, config, list);
  lock.release();

  trace(LogBit::Security, "%s: back from HLK_SetAuthConfigV2, status=%x, board=%d", call.name(), result, call.board());
  return configStatusOf(result);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_DeleteAuthenticationConfigV2(HBA_NAME wwpn, RM_AUTH_CONFIG_LIST* list, int32_t all) try {
  const AuthCall call(wwpn, Sli4::Optional);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();
  // The driver interface would take any other value but 0 for "all" as well.
  const bool everyPair = all == 1;
  HLK_AUTH_CONFIG config{};
  if (const RM_STATUS status = everyPair ? RM_STATUS_OK : fillRequest(list, copyNames, config);
      status != RM_STATUS_OK) {
    return status;
  }

  const HeldLock lock = call.lock(Scope::Adapter);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const uint32_t result = HLK_DeleteAuthConfigV2(call.board(), everyPair ? nullptr : &config, everyPair);
  call.report("back from HLK_DeleteAuthConfig", result);
  finishChange(call, result, config, everyPair ? nullptr : list);
  return configStatusOf(result);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_GetAuthenticationSecret(HBA_NAME wwpn, HLK_AUTH_PASSWORD* secrets, uint8_t allAdapters) {
  if (secrets == nullptr) return RM_STATUS_ERROR;
  const AuthCall call(wwpn, Sli4::Required);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();

  HeldLock lock = call.lock(scopeFor(allAdapters));
  if (!lock) return lock.status();
  uint32_t result = HLK_GetAuthPasswordV2(call.board(), secrets, allAdapters);
  lock.release();

  const bool neitherSet =
      secrets->local.kind == HLK_AUTH_SECRET_NOT_SET && secrets->remote.kind == HLK_AUTH_SECRET_NOT_SET;
  if (result == HLK_OK && neitherSet) result = HLK_AUTH_NOT_CONFIGURED;
  call.report("back from HLK_GetAuthPasswordV2", result);
  return configStatusOf(result);
}

RM_STATUS LRM_SetAuthenticationSecret(HBA_NAME wwpn, const HLK_AUTH_PASSWORD* secrets) try {
  if (secrets == nullptr) return RM_STATUS_ERROR;
  const AuthCall call(wwpn, Sli4::Optional);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();

  const HeldLock lock = call.lockUnannounced(Scope::Adapter);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const uint32_t result = HLK_SetAuthPasswordV2(call.board(), secrets);
  call.report("back from HLK_SetAuthPassword", result);

  // Secrets are stored with their pair's entry, which may not exist yet.
  HLK_AUTH_CONFIG pair{
      .version = HLK_AUTH_CONFIG_VERSION, .count = 1, .entries = {{secrets->localWwpn, secrets->remoteWwpn}}};
  if (result == HLK_OK && call.stores() && HLK_GetAuthConfigV2(call.board(), {}, &pair, 0) == HLK_OK) {
    call.store("back from HLK_PersistAuthConfig");
  }
  return configStatusOf(result);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_BUFFER_ALLOCATION;
}

RM_STATUS LRM_InitiateAuthentication(HBA_NAME wwpn, HBA_NAME remotePort) {
  const AuthCall call(wwpn, Sli4::RequiredFirst);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();

  HeldLock lock = call.lock(Scope::Port);
  if (!lock) return lock.status();
  const uint32_t result = HLK_InitiateAuthentication(call.board(), wwpn, remotePort);
  lock.release();

  traceText(LogBit::Security, "\n%s: back from HLK_InitiateAuthentication, status=%x, board=%d", call.name(), result,
            call.board());
  return statusOf(result);
}

RM_STATUS LRM_GetAuthenticationState(HBA_NAME wwpn, HLK_AUTH_STATUS* state) {
  const AuthCall call(wwpn, Sli4::RequiredFirst);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();
  if (state == nullptr) return RM_STATUS_ERROR;

  HeldLock lock = call.lock(Scope::Port);
  if (!lock) return lock.status();
  const uint32_t result = HLK_GetAuthStatus(call.board(), state);
  lock.release();

  call.report("back from HLK_GetAuthStatus", result);
  trace(LogBit::Security, "%s: auth state=%d, failure reason=%d, local=%d and remote=%d.", call.name(), state->state,
        state->failureReason, (state->authenticated & HLK_AUTH_LOCAL_AUTHENTICATED) != 0,
        (state->authenticated & HLK_AUTH_REMOTE_AUTHENTICATED) != 0);
  return statusOf(result);
}

RM_STATUS LRM_PersistAuthenticationConfig(HBA_NAME wwpn) {
  const AuthCall call(wwpn, Sli4::Required);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();

  HeldLock lock = call.lock(Scope::Adapter);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const uint32_t result = HLK_PersistAuthConfig(call.board());
  lock.release();

  trace(LogBit::Security, "%s: back from FC_PersistAuthConfig, status=%x, board=%d", call.name(), result, call.board());
  return statusOf(result);
}

RM_STATUS LRM_DeleteAuthConfigObject(HBA_NAME wwpn) try {
  const AuthCall call(wwpn, Sli4::Required);
  if (call.refusal() != RM_STATUS_OK) return call.refusal();
  if (const RM_STATUS status = requireAuthenticationOffOnAdapter(call.board()); status != RM_STATUS_OK) return status;

  HeldLock lock = call.lockUnannounced(Scope::Adapter);
  if (!lock) return RM_STATUS_ERROR_BUSY;
  const uint32_t result = HLK_DeleteAuthConfigObject(call.board());
  lock.release();

  call.report("back from HLK_DeleteAuthConfigObject", result);
  return statusOf(result);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

RM_STATUS LRM_GetAuthenticationConfig(HBA_NAME, void*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
RM_STATUS LRM_SetAuthenticationConfig(HBA_NAME, void*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
RM_STATUS LRM_DeleteAuthenticationConfig(HBA_NAME, void*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
RM_STATUS LRM_GetAuthenticationPassWord(HBA_NAME, void*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
RM_STATUS LRM_SetAuthenticationPassWord(HBA_NAME, void*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
RM_STATUS LRM_GetAuthConfigList(HBA_NAME, void*, uint32_t*) { return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED; }
