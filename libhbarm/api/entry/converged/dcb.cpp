#include <hbarm/dcb.h>

#include "api/entry/frame.h"
#include "cna/dcb/workers.h"

using namespace hbarm;

namespace {

/// Only an unresolved DCBX state shuts the gate: the worker meets any other trouble itself, and reports it its own way.
template <class Worker, class... Arguments>
RM_STATUS behindDcbxGate(Worker worker, HBA_NAME name, Arguments... arguments) {
  RM_CNA_DCBX_VARS vars{};
  const RM_STATUS probe = CVN_CNA_GetDcbxPortVars(name, &vars);
  return probe == RM_STATUS_ERROR_DCB_NOT_AVAILABLE ? probe : worker(name, arguments...);
}

}  // namespace

RM_STATUS LRM_CNA_GetLldp(HBA_NAME name, RM_CNA_LLDP* lldp) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetLldp, name, lldp);
}

RM_STATUS LRM_CNA_SetLldp(HBA_NAME name, const RM_CNA_LLDP* lldp) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetLldp, name, lldp);
}

RM_STATUS LRM_CNA_GetDcbxPortVars(HBA_NAME name, RM_CNA_DCBX_VARS* vars) {
  traceEntry();
  return CVN_CNA_GetDcbxPortVars(name, vars);
}

RM_STATUS LRM_CNA_SetDcbxPortVars(HBA_NAME name, const RM_CNA_DCBX_VARS* vars) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetDcbxPortVars, name, vars);
}

RM_STATUS LRM_CNA_GetPFC(HBA_NAME name, RM_CNA_PFC* pfc, int32_t which) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetPFC, name, pfc, static_cast<uint8_t>(which));
}

RM_STATUS LRM_CNA_SetPFC(HBA_NAME name, const RM_CNA_PFC* pfc) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetPFC, name, pfc);
}

RM_STATUS LRM_CNA_GetPGPriorityBitmaps(HBA_NAME name, uint32_t* bitmaps, int32_t which) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetPGPriorityBitmaps, name, bitmaps, static_cast<uint8_t>(which));
}

RM_STATUS LRM_CNA_SetPGPriorityBitmaps(HBA_NAME name, const uint32_t* bitmaps) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetPGPriorityBitmaps, name, bitmaps);
}

RM_STATUS LRM_CNA_SetPGPriorityBitmapsExt(HBA_NAME name, const uint32_t* bitmaps) {
  return behindDcbxGate(CVN_CNA_SetPGPriorityBitmapsExt, name, bitmaps);
}

RM_STATUS LRM_CNA_GetPGBandwidth(HBA_NAME name, uint32_t* bandwidths, int32_t which) {
  return behindDcbxGate(CVN_CNA_GetPGBandwidth, name, bandwidths, static_cast<uint8_t>(which));
}

RM_STATUS LRM_CNA_SetPGBandwidth(HBA_NAME name, const uint32_t* bandwidths) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetPGBandwidth, name, bandwidths);
}

RM_STATUS LRM_CNA_GetPGSetting(HBA_NAME name, RM_CNA_PG_SETTING* setting, int32_t which) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetPGSetting, name, setting, static_cast<uint8_t>(which));
}

RM_STATUS LRM_CNA_SetPGSetting(HBA_NAME name, const RM_CNA_PG_SETTING* setting) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetPGSetting, name, setting);
}

RM_STATUS LRM_CNA_GetTLV(HBA_NAME name, RM_CNA_APP_TLV* table, int32_t which) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetTLV, name, table, static_cast<uint8_t>(which));
}

RM_STATUS LRM_CNA_SetTLV(HBA_NAME name, RM_CNA_APP_TLV* table) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetTLV, name, table);
}

RM_STATUS LRM_CNA_GetCEE_Params(HBA_NAME name, RM_CNA_CEE_PARAMS* params) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetCEEParams, name, params);
}

RM_STATUS LRM_CNA_SetCEE_Params(HBA_NAME name, RM_CNA_CEE_PARAMS* params) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetCEEParams, name, params);
}

RM_STATUS LRM_CNA_GetQCN_Params(HBA_NAME name, RM_CNA_QCN_PARAMS* params) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_GetQCNParams, name, params);
}

RM_STATUS LRM_CNA_SetQCN_Params(HBA_NAME name, const RM_CNA_QCN_PARAMS* params) {
  traceEntry();
  return behindDcbxGate(CVN_CNA_SetQCNParams, name, params);
}
