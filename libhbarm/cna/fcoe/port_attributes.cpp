#include "cna/fcoe/port.h"
#include "cna/model/cache_lock.h"
#include "runtime/log.h"
#include "runtime/registry/adapter_locks.h"
#include "runtime/registry/features.h"
#include "runtime/registry/hba_handle.h"
#include "runtime/wwn.h"

namespace hbarm {
namespace {

/// How the read ended, by the number that the lock trace gives it.
enum Outcome { kSecondReadFailed = 1, kStaleAndEmpty = 2, kFirstReadFailed = 3, kRead = 4 };

Outcome readAttributes(HBA_HANDLE handle, HBA_PORTATTRIBUTES& attributes, HBA_STATUS& status) {
  int reads = 0;
  status = readFresh(handle, [&] {
    ++reads;
    return HBA_GetAdapterPortAttributes(handle, 0, &attributes);
  });
  if (status == HBA_STATUS_OK) return kRead;
  if (status == HBA_STATUS_ERROR_STALE_DATA) return isZero(attributes.PortWWN) ? kStaleAndEmpty : kRead;
  return reads == 1 ? kFirstReadFailed : kSecondReadFailed;
}

}  // namespace

RM_STATUS CVN_CNA_FCOE_GetPortAttributes(HBA_NAME wwpn, HBA_PORTATTRIBUTES* attributes) {
  if (attributes == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *attributes = {};
  uint32_t isFcoe = 0;
  const RM_STATUS asked = _IntGetHBAFeature(wwpn, Feature::FcoeFunction, &isFcoe);
  if (asked != RM_STATUS_OK || isFcoe != kFeaturePresent) return asked;

  const CacheRelease whileWaitingForThePort;
  const HbaHandle hba(wwpn);
  if (!hba) return RM_STATUS_ERROR_ILLEGAL_WWN;
  traceLine(LogBit::Locks, "%s: calling acquireHbaSemaphore: ", __func__);
  const PortLock lock(wwpn);
  if (!lock) {
    traceLine(LogBit::Locks, "%s: ERROR: could not acquire semaphore: handle=%x", __func__, hba.get());
    return RM_STATUS_ERROR_BUSY;
  }

  HBA_STATUS status = HBA_STATUS_OK;
  const Outcome outcome = readAttributes(hba.get(), *attributes, status);
  traceLine(LogBit::Locks, "%s: calling releaseHbaSemaphore(%d): ", __func__, outcome);
  return outcome == kRead ? RM_STATUS_OK : status;
}

RM_STATUS CVN_CNA_FCOE_isBootEnabled(HBA_NAME /*name*/, uint8_t* enabled) {
  if (enabled == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  *enabled = 0;
  return RM_STATUS_OK;
}

}  // namespace hbarm
