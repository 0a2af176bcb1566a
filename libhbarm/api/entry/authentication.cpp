// DH-CHAP. These entry points have no workers: they take the locks and call the driver interface themselves.
#include <hbarm/authentication.h>

#include <vector>

#include "api/entry/frame.h"
#include "base/text.h"
#include "config/parameters/parameter_lists.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/status/dhchap_status.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

enum class Sli4 {
  Required,
  RequiredFirst,  ///< Asked before anything else, and refused with a status of its own.
  Optional,       ///< Without it a change is made but not stored.
};

enum class Scope { Port, Adapter };

Scope scopeFor(uint8_t allAdapters) { return allAdapters != 0 ? Scope::Adapter : Scope::Port; }

/// The frame of the calls that lock. Its log lines carry the name of the entry point that makes it.
class AuthCall {
 public:
  AuthCall(const HBA_NAME& wwpn, Sli4 need, const char* name = __builtin_FUNCTION())
      : name_(name), wwpn_(wwpn), board_(CvnGetBoardNumber(wwpn)), refusal_(check(need)) {}

  /// RM_STATUS_OK when the port can take the call.
  RM_STATUS refusal() const { return refusal_; }
  const char* name() const { return name_; }
  uint32_t board() const { return board_; }
  bool stores() const { return !lacksFeature(wwpn_, Feature::Sli4Fc); }

  void announce(Scope scope) const {
    traceLine(LogBit::Locks, "%s: calling %s", name_,
              scope == Scope::Adapter ? "acquireAllAdapterSemaphores" : "acquireHbaSemaphoreByBoardNumber");
  }

  HeldLock lockQuietly(Scope scope) const {
    if (scope == Scope::Adapter) return AdapterLock(wwpn_);
    return PortLock(board_);
  }

  HeldLock lockUnannounced(Scope scope) const {
    HeldLock held = lockQuietly(scope);
    if (!held) traceLine(LogBit::Locks, "%s: error, unable to acquire HBA semaphore ", name_);
    return held;
  }

  HeldLock lock(Scope scope) const {
    announce(scope);
    return lockUnannounced(scope);
  }

  void report(const char* step, uint32_t result) const {
    trace(LogBit::Security, "%s: %s, status=0x%x, board=%d", name_, step, result, board_);
  }

  /// The change is in force even when it cannot be stored, so a failure is only logged.
  void store(const char* step) const {
    const uint32_t result = HLK_PersistAuthConfig(board_);
    if (result == HLK_OK) return report(step, result);
    LogMessage2(LogFp, "%s: Board %d, WWPN %s HLK_PerstistAuthConfig, status=0x%x.", name_, board_,
                wwnText(wwpn_, HexCase::Upper).c_str(), result);
  }

 private:
  RM_STATUS check(Sli4 need) const {
    if (need == Sli4::RequiredFirst && !stores()) return RM_STATUS_AUTH_STATUS_NOT_SUPPORTED;
    if (board_ == RM_NO_BOARD) return RM_STATUS_ERROR_INVALID_HANDLE;
    const bool lacking = lacksFeature(wwpn_, Feature::DhChap) || (need == Sli4::Required && !stores());
    return lacking ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : RM_STATUS_OK;
  }

  const char* name_;
  HBA_NAME wwpn_;
  uint32_t board_;
  RM_STATUS refusal_;
};

RM_STATUS statusOf(uint32_t result) {
  mapDhchapStatus(&result);
  return result;
}

/// The same for the calls about entries and secrets.
RM_STATUS configStatusOf(uint32_t result) {
  const RM_STATUS status = statusOf(result);
  return status == RM_STATUS_AUTH_STATUS_DRIVER_800D ? RM_STATUS_AUTH_STATUS_CONFIG_REFUSED : status;
}

void copyNames(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to) {
  to.localWwpn = from.localWwpn;
  to.remoteWwpn = from.remoteWwpn;
}

/// The other flags and the status stay each side's own.
void copySettings(const HLK_AUTH_ENTRY& from, HLK_AUTH_ENTRY& to) {
  HLK_AUTH_ENTRY merged = from;
  merged.flags = (to.flags & ~HLK_AUTH_BIDIRECTIONAL) | (from.flags & HLK_AUTH_BIDIRECTIONAL);
  merged.status = to.status;
  merged.reserved = to.reserved;
  to = merged;
}

RM_STATUS fillRequest(const RM_AUTH_CONFIG_LIST* list, decltype(copyNames) copy, HLK_AUTH_CONFIG& request) {
  if (list == nullptr) return RM_STATUS_ERROR;
  if (list->count > HLK_MAX_AUTH_ENTRIES) return RM_STATUS_AUTH_STATUS_TOO_MANY_ENTRIES;
  request = {.version = HLK_AUTH_CONFIG_VERSION, .count = list->count};
  for (uint32_t i = 0; i < list->count; ++i) copy(list->entries[i], request.entries[i]);
  return RM_STATUS_OK;
}

/// Tells the caller which entries failed, and stores the table if anything has changed.
void finishChange(const AuthCall& call, uint32_t result, const HLK_AUTH_CONFIG& reply, RM_AUTH_CONFIG_LIST* list) {
  bool changed = result == HLK_OK;
  if (result == HLK_AUTH_SOME_ENTRIES_FAILED && list != nullptr) {
    for (uint32_t i = 0; i < std::min(reply.count, list->count); ++i) {
      if (reply.entries[i].status == HLK_OK) {
        changed = true;
      } else {
        list->entries[i].status = statusOf(reply.entries[i].status);
      }
    }
  }
  if (changed && call.stores()) call.store("Back from HLK_PerstistAuthConfig");
}

/// The name by which the driver selects; a pair is selected through the record instead.
HBA_NAME selectionOf(const RM_AUTH_CONFIG_LIST& list, HLK_AUTH_CONFIG& request) {
  if (list.entityKind == RM_AUTH_BY_REMOTE_PORT) return list.entries[0].localWwpn;
  if (list.entityKind != RM_AUTH_BY_PAIR) return {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  copyNames(list.entries[0], request.entries[0]);
  return {};
}

RM_STATUS scanFailure(const char* step, RM_STATUS status, uint32_t board) {
  trace(LogBit::Errors, "[LRM_DeleteAuthConfigObject] ERROR: %s status %d, board %d", step, status, board);
  return status;
}

RM_STATUS readSerial(uint32_t board, SerialNumber& serial) {
  const RM_STATUS status = GetSerialNumUsingBoardNum(board, serial.data());
  return status == RM_STATUS_OK ? status : scanFailure("GetSerialNumUsingBoardNum", status, board);
}

RM_STATUS requireAuthenticationOff(uint32_t board) {
  HBA_NAME wwpn{};
  if (const RM_STATUS status = CvnGetWwpn(board, &wwpn); status != RM_STATUS_OK) {
    return scanFailure("CvnGetWwpn", status, board);
  }
  uint32_t* enabled = nullptr;
  const RM_STATUS status = getDriverParamVal(wwpn, "enable-auth", &enabled);
  if (status != RM_STATUS_OK) return scanFailure("getDriverParamVal", status, board);
  if (*enabled == 0) return RM_STATUS_OK;
  trace(LogBit::Commands, "[LRM_DeleteAuthConfigObject]: getDriverParamVal status %d, board %d, enableAuth=%d", status,
        board, *enabled);
  return RM_STATUS_AUTH_STATUS_NOT_ALLOWED;
}

/// The ports of an adapter share the stored table.
RM_STATUS requireAuthenticationOffOnAdapter(uint32_t board) {
  SerialNumber own{};
  if (const RM_STATUS status = readSerial(board, own); status != RM_STATUS_OK) return status;
  std::vector<uint32_t> boards;
  if (const RM_STATUS status = listBoards(boards); status != RM_STATUS_OK) {
    return scanFailure("GetAllLocalHBAInstances", status, board);
  }
  for (const uint32_t other : boards) {
    SerialNumber serial{};
    RM_STATUS status = readSerial(other, serial);
    if (status == RM_STATUS_OK && textOf(serial) == textOf(own)) status = requireAuthenticationOff(other);
    if (status != RM_STATUS_OK) return status;
  }
  return RM_STATUS_OK;
}

}  // namespace
}  // namespace hbarm

using namespace hbarm;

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
