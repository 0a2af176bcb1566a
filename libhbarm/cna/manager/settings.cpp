// The diagnostics and settings that the manager passes on to a function's port or adapter.
#include "cna/manager/manager.h"
#include "cna/model/adapter.h"
#include "cna/model/cache_lock.h"

namespace hbarm {
namespace {

bool isDravonAsic(const CnaAdapter* adapter) {
  return adapter != nullptr && adapter->asicGeneration == generation::kDravon;
}

}  // namespace

RM_STATUS CCvnCNAMgmt::Beaconing(HBA_NAME name, uint8_t op, RM_BEACON_STATE* state) const {
  if (state == nullptr) return RM_STATUS_ERROR;
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const RM_BEACON_STATE current = port->GetBeaconing();
  switch (op) {
    case RM_CNA_BEACON_GET: *state = current; return RM_STATUS_OK;
    case RM_CNA_BEACON_SET:
      return current == RM_BEACON_UNKNOWN ? RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER : port->SetBeaconing(*state);
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

RM_STATUS CCvnCNAMgmt::CNALoopback(HBA_NAME name, RM_DIAG_TEST test, uint32_t cycles, uint32_t stopOnErrors,
                                   uint32_t infinite, char* pattern, rm_diag_results* results) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const CacheRelease whileTesting;
  return port->CNALoopback(test, cycles, stopOnErrors, infinite, pattern, results);
}

RM_STATUS CCvnCNAMgmt::MDIOSelfTest(HBA_NAME name, rm_diag_results* results) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  const CnaPort* port = GetCnaPort(name);
  const CacheRelease whileTesting;
  return port != nullptr ? port->CNAMDIOSelfTest(results) : RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS CCvnCNAMgmt::TDRTest(HBA_NAME name, rm_diag_results* results, _RM_TDR_RESULTS* tdr) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  const CnaPort* port = GetCnaPort(name);
  const CacheRelease whileTesting;
  return port != nullptr ? port->CNATDRTest(results, tdr) : RM_STATUS_ERROR_NOT_SUPPORTED;
}

RM_STATUS CCvnCNAMgmt::GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) const {
  if (info == nullptr) return RM_STATUS_ERROR_ARG;
  const CnaAdapter* adapter = GetCnaAdapter(name);
  return adapter != nullptr ? adapter->GetAdapterPersonalityInfo(info) : RM_STATUS_ERROR;
}

RM_STATUS CCvnCNAMgmt::ChangeAdapterPersonality(HBA_NAME name, const char* personality) const {
  if (personality == nullptr) return RM_STATUS_ERROR_ARG;
  const CnaAdapter* adapter = GetCnaAdapter(name);
  return adapter != nullptr ? adapter->ChangeAdapterPersonality(personality) : RM_STATUS_ERROR;
}

RM_STATUS CCvnCNAMgmt::TxThrottle(HBA_NAME name, uint8_t op, uint32_t* value) const {
  if (value == nullptr) return RM_STATUS_ERROR;
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr || !isDravonAsic(GetCnaAdapter(name))) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return op != 0 ? port->SetTxThrottle(*value) : port->GetTxThrottle(value);
}

RM_STATUS CCvnCNAMgmt::SetVNTagState(HBA_NAME name, uint32_t state) const {
  const CnaAdapter* adapter = GetCnaAdapter(name);
  return isDravonAsic(adapter) ? adapter->SetVNTagState(state) : RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
}

RM_STATUS CCvnCNAMgmt::SetVNTagConfigInfo(HBA_NAME name, const rmvntagconfigInfo* config) const {
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr || !isNIC(name) || !isDravonAsic(GetCnaAdapter(name))) {
    return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  }
  return port->SetVNTagConfigInfo(config, GetCnaFunction(name)->Function);
}

RM_STATUS CCvnCNAMgmt::SetPhyPortSpeed(HBA_NAME name, const char* speed, RM_PHY_SPEED_MODE mode,
                                       int cableLength) const {
  const CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  if (port->Adapter == nullptr) return RM_STATUS_ERROR;
  if (isDravonAsic(port->Adapter)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return port->SetPhyPortSpeed(speed, mode, cableLength);
}

}  // namespace hbarm
