// The plain functions through which the rest of the library, and the agent, reach the manager.
#include <hbarm/converged.h>

#include "cna/manager/manager.h"
#include "cna/model/cache_lock.h"
#include "cna/model/function.h"
#include "runtime/registry/feature_list.h"

using namespace hbarm;

namespace {

// The common path of most calls below: find the manager, take the cache lock, run the request. The
// lock is held until the request returns, so pointers into the cache may be used inside a request
// but should not leave it. A std::exception does not reach the caller; whatever its cause, even a
// failed at(), it comes back as RM_STATUS_ERROR_NO_MEMORY.
template <RM_STATUS kWithoutManager = RM_STATUS_ERROR_NOT_SUPPORTED, class Request>
RM_STATUS ask(Request request) try {
  CCvnCNAMgmt* manager = gMainFeatureList.GetCNAMgmt();
  if (manager == nullptr) return kWithoutManager;
  const CacheLock lock;
  return request(*manager);
} catch (const std::exception&) {
  return RM_STATUS_ERROR_NO_MEMORY;
}

// For personality, throttle, VNTag and speed calls a missing manager is reported as an adapter
// that lacks the setting, not as a call that is not supported.
template <class Request>
RM_STATUS askAboutSetting(Request request) {
  return ask<RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER>(request);
}

}  // namespace

// Does not go through ask, which gives up when there is no manager yet. Only the low byte of force
// is passed on, and an exception gives the general error.
RM_STATUS CvnInitCNAMgmt(int force) try {
  return gMainFeatureList.InitCNAMgmt(static_cast<uint8_t>(force));
} catch (const std::exception&) {
  return RM_STATUS_ERROR;
}

// Also outside ask, so neither its lock nor its exception handler applies at this level.
RM_STATUS CvnClearCNAMgmt() { return gMainFeatureList.ClearFeatureList(); }

RM_STATUS CvnGetCNABoardNum(HBA_NAME name, uint32_t* board) {
  return ask([&](auto& manager) {
    // The name may be a MAC address currently in use; it is then replaced by the function's
    // HbaName before the board is looked up. Without a match the name is tried as it stands.
    const CnaFunction* byCurrentMac = manager.GetCnaFunctionFromCurrentMAC(name);
    return manager.GetBoardNum(byCurrentMac != nullptr ? byCurrentMac->HbaName : name, board);
  });
}

RM_STATUS CvnGetCNABoardCount(uint32_t* count) {
  *count = 0;
  return ask([&](auto& manager) {
    if (!manager.IsInit()) return RM_STATUS_ERROR;
    // The count was zeroed before ask, so it stays 0 when there is no manager or this test fails.
    // It adds iSCSI and NIC functions, so 2 and 4 give 6; FCoE functions are left out.
    if (manager.IsZARIRunning()) *count = manager.GetiSCSICount() + manager.GetNICCount();
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  });
}

RM_STATUS CvnGetCNAHbaName(uint32_t board, HBA_NAME* name) {
  return ask([&](auto& manager) { return manager.GetAddress(board, name); });
}

RM_STATUS CvnCNAGetFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count) {
  return ask([&](auto& manager) { return manager.GetCnaFunctionsOnPort(name, names, count); });
}

RM_STATUS CvnGetCNATags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                        uint32_t* index) {
  return ask([&](auto& manager) { return manager.GetTags(name, adapterTag, functionTag, logicalTag, index); });
}

RM_STATUS CvnGetCNAPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag) {
  return ask([&](auto& manager) { return manager.GetPortDiscoConfigTags(name, adapterTag, portTag); });
}

// The type of the first argument, a board number instead of a name, picks the other overload of
// the same manager method.
RM_STATUS CvnGetCNAPortDiscoConfigTagsByBoardNum(uint32_t board, uint32_t* adapterTag, uint32_t* portTag) {
  return ask([&](auto& manager) { return manager.GetPortDiscoConfigTags(board, adapterTag, portTag); });
}

RM_STATUS CvnRefreshCNAAttrs(HBA_NAME name, uint32_t what) {
  return ask([&](auto& manager) { return manager.RefreshCNAAttrs(name, what); });
}

// An OK from the string and 32-bit attribute calls does not prove that anything was written: a tag
// that does not fit the function's kind can leave the output alone.
RM_STATUS CvnGetCNAAttrString(HBA_NAME name, uint32_t tag, uint8_t* buffer, uint32_t size) {
  return ask([&](auto& manager) { return manager.GetCNAAttrString(name, tag, buffer, size); });
}

RM_STATUS CvnGetCNAAttrInt32(HBA_NAME name, uint32_t tag, uint32_t* value) {
  return ask([&](auto& manager) { return manager.GetCNAAttrInt32(name, tag, value); });
}

RM_STATUS CvnGetCNAAttrInt64(HBA_NAME name, uint32_t tag, uint64_t* value) {
  return ask([&](auto& manager) { return manager.GetCNAAttrInt64(name, tag, value); });
}

RM_STATUS CvnCNAGetPortSpeed(HBA_NAME name, char* buffer, uint32_t tag, uint32_t* unused) {
  return ask([&](auto& manager) { return manager.GetPortSpeed(name, buffer, tag, unused); });
}

RM_STATUS CvnCNAReadPCIRegisters(HBA_NAME name, uint8_t* buffer, uint32_t size) {
  return ask([&](auto& manager) { return manager.ReadPCIRegisters(name, buffer, size); });
}

RM_STATUS CvnGetCNAEventLog(HBA_NAME name, _RM_CNA_EVENT_LOG* log) {
  return ask([&](auto& manager) { return manager.GetEventLogs(name, log); });
}

RM_STATUS CvnClearCNAEventLog(HBA_NAME name) {
  return ask([&](auto& manager) { return manager.ClearEventLogs(name); });
}

// Only the low byte of op reaches the manager.
RM_STATUS CvnCNABeaconing(HBA_NAME name, int op, RM_BEACON_STATE* state) {
  return ask([&](auto& manager) { return manager.Beaconing(name, static_cast<uint8_t>(op), state); });
}

RM_STATUS CvnCNALoopback(HBA_NAME name, RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite,
                         char* pattern, rm_diag_results* results) {
  return ask(
      [&](auto& manager) { return manager.CNALoopback(name, test, cycles, stopOnErrors, infinite, pattern, results); });
}

RM_STATUS CvnCNAMDIOSelfTest(HBA_NAME name, rm_diag_results* results) {
  return ask([&](auto& manager) { return manager.MDIOSelfTest(name, results); });
}

RM_STATUS CvnCNATDRTest(HBA_NAME name, rm_diag_results* results, _RM_TDR_RESULTS* tdr) {
  return ask([&](auto& manager) { return manager.TDRTest(name, results, tdr); });
}

RM_STATUS CvnCNAGetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) {
  return askAboutSetting([&](auto& manager) { return manager.GetAdapterPersonalityInfo(name, info); });
}

RM_STATUS CvnCNAChangeAdapterPersonality(HBA_NAME name, const char* personality) {
  return askAboutSetting([&](auto& manager) { return manager.ChangeAdapterPersonality(name, personality); });
}

// Reading and setting share TxThrottle and differ in op: 0 is passed with the caller's own
// pointer, so a value stored through it reaches the caller.
RM_STATUS CvnCNAGetPfcThrottle(HBA_NAME name, uint32_t* value) {
  return askAboutSetting([&](auto& manager) { return manager.TxThrottle(name, /*op=*/0, value); });
}

// The pointer leads to this function's own copy of value, so anything written through it does not
// reach the caller.
RM_STATUS CvnCNASetPfcThrottle(HBA_NAME name, uint32_t value) {
  return askAboutSetting([&](auto& manager) { return manager.TxThrottle(name, /*op=*/1, &value); });
}

RM_STATUS CvnCNASetVNTagState(HBA_NAME name, uint32_t state) {
  return askAboutSetting([&](auto& manager) { return manager.SetVNTagState(name, state); });
}

RM_STATUS CvnCNASetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* config) {
  return askAboutSetting([&](auto& manager) { return manager.SetVNTagConfigInfo(name, config); });
}

// Without a manager this returns RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER before any argument is
// looked at.
RM_STATUS CvnCNASetPhyPortSpeed(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode, int cableLength) {
  return askAboutSetting([&](auto& manager) { return manager.SetPhyPortSpeed(name, speed, mode, cableLength); });
}
