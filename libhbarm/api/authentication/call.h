#pragma once

#include <hlk/auth.h>

#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"
#include "runtime/wwn.h"

namespace hbarm::authentication {

enum class Sli4 {
  Required,
  RequiredFirst,  ///< Asked before anything else, and refused with a status of its own.
  Optional,       ///< Without it a change is made but not stored.
};

enum class Scope { Port, Adapter };

inline Scope scopeFor(uint8_t allAdapters) { return allAdapters != 0 ? Scope::Adapter : Scope::Port; }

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

}  // namespace hbarm::authentication
