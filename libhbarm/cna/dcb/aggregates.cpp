// A port's whole configuration in one record, and the defaults that suit its protocols.
#include "cna/dcb/steps.h"

namespace hbarm {

using namespace dcb;

namespace {

/// A braced list runs its steps in order, and all of them.
RM_STATUS lastFailureOf(std::initializer_list<RM_STATUS> statuses) {
  RM_STATUS last = RM_STATUS_OK;
  for (const RM_STATUS status : statuses) {
    if (status != RM_STATUS_OK) last = status;
  }
  return last;
}

// Each protocol's customary priority, as a bit map.
constexpr uint32_t kFcoe = 0x08;
constexpr uint32_t kIscsi = 0x10;
constexpr uint32_t kRoce = 0x20;

uint32_t defaultPriorityOf(const MAL_APP_TLV_ENTRY& entry) {
  if (entry.ProtocolID == 0) return 0;
  if (entry.ProtocolSelector == kPortNumberSelector) return kIscsi;
  if (entry.ProtocolID == kFcoeEthertype || entry.ProtocolID == kFipEthertype) return kFcoe;
  return entry.ProtocolID == kRoceEthertype || entry.ProtocolID == kRoceUdpPort ? kRoce : 0;
}

/// Each storage protocol gets a group of its own. RoCE gets strict priority, but only when it is alone.
RM_CNA_PG_SETTING defaultGroups(uint32_t priorities) {
  switch (priorities == kRoce ? kRoce : priorities & ~kRoce) {
    case kIscsi | kFcoe: return {.Bandwidth = {20, 40, 40}, .PriorityMembership = {0xE7, kIscsi, kFcoe}};
    case kIscsi: return {.Bandwidth = {50, 50}, .PriorityMembership = {0xEF, kIscsi}};
    case kFcoe: return {.Bandwidth = {50, 50}, .PriorityMembership = {0xF7, kFcoe}};
    case kRoce: return {.Bandwidth = {100}, .PriorityMembership = {0xDF}, .PG15PriorityMembership = kRoce};
    default: return {};
  }
}

void setCeeDefaults(RM_CNA_CEE_PARAMS& params, const MAL_APP_TLV_PROPERTIES& tlvs) {
  params.Lldp = {.TxState = MAL_ON, .RxState = MAL_ON, .SystemDescriptionTLV = MAL_ON, .SystemCapabilitiesTLV = MAL_ON};
  params.DcbxVars = {.DCBXState = MAL_ON, .DCBXMode = RM_DCBX_MODE_CEE};

  uint32_t priorities = 0;
  for (uint32_t i = 0; i < RM_MAX_APP_TLVS; ++i) {
    const MAL_APP_TLV_ENTRY& entry = tlvs.Admin.TLV[i];
    const uint32_t priority = defaultPriorityOf(entry);
    if (priority == 0) continue;
    params.TlvConfigured.Entries[i] = {
        .ProtocolSelector = entry.ProtocolSelector, .ProtocolID = entry.ProtocolID, .PriorityBitMap = priority};
    priorities |= priority;
  }
  params.TlvConfigured.Version = RM_CNA_APP_TLV_VERSION;
  params.PfcConfigured.PriorityBitMap = priorities;
  params.PgConfigured = defaultGroups(priorities);
  params.PgConfigured.Version = RM_CNA_PG_SETTING_VERSION;
  setFlags(params.TlvConfigured, MAL_ON);
  setFlags(params.PfcConfigured, MAL_ON);
  setFlags(params.PgConfigured, MAL_ON);
}

void setQcnDefaults(RM_CNA_QCN_PARAMS& params, const MAL_APP_TLV_PROPERTIES& tlvs) {
  const bool roce = std::any_of(tlvs.Admin.TLV, std::end(tlvs.Admin.TLV),
                                [](const MAL_APP_TLV_ENTRY& entry) { return entry.ProtocolID == kRoceEthertype; });
  params.QcnConfigured.mark = RM_CNA_QCN_SETTING_MARK;
  setFlags(params.QcnConfigured, roce ? MAL_ON : MAL_OFF);
}

template <class Params>
RM_STATUS readDefaults(HBA_NAME name, Params& params, void (*setDefaults)(Params&, const MAL_APP_TLV_PROPERTIES&)) {
  params = {};
  return onPort(name, &params, [&](MAL_TAG port) {
    MAL_APP_TLV_PROPERTIES tlvs;
    const RM_STATUS status = readTlvs(port, tlvs);
    if (status == RM_STATUS_OK) setDefaults(params, tlvs);
    return status;
  });
}

}  // namespace

RM_STATUS GetCeeDefaultParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params) {
  return params != nullptr ? readDefaults(name, *params, setCeeDefaults) : RM_STATUS_ERROR_NULL_BUFFER;
}

RM_STATUS GetQCNDefaultParams(HBA_NAME name, RM_CNA_QCN_PARAMS* params) {
  return params != nullptr ? readDefaults(name, *params, setQcnDefaults) : RM_STATUS_ERROR_ARG;
}

RM_STATUS CVN_CNA_GetCEEParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (params->UseDefaults == 1) return GetCeeDefaultParams(name, params);
  const RM_STATUS dcbx = CVN_CNA_GetDcbxPortVars(name, &params->DcbxVars);
  if (dcbx == RM_STATUS_ERROR_DCB_NOT_AVAILABLE) return dcbx;
  return lastFailureOf({
      dcbx,
      CVN_CNA_GetLldp(name, &params->Lldp),
      CVN_CNA_GetPFC(name, &params->PfcConfigured, RM_DCB_CONFIGURED),
      CVN_CNA_GetPFC(name, &params->PfcOperational, RM_DCB_OPERATIONAL),
      CVN_CNA_GetPGSetting(name, &params->PgConfigured, RM_DCB_CONFIGURED),
      CVN_CNA_GetPGSetting(name, &params->PgOperational, RM_DCB_OPERATIONAL),
      CVN_CNA_GetTLV(name, &params->TlvConfigured, RM_DCB_CONFIGURED),
      CVN_CNA_GetTLV(name, &params->TlvOperational, RM_DCB_OPERATIONAL),
  });
}

RM_STATUS CVN_CNA_SetCEEParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  return lastFailureOf({
      CVN_CNA_SetLldp(name, &params->Lldp),
      CVN_CNA_SetDcbxPortVars(name, &params->DcbxVars),
      CVN_CNA_SetPFC(name, &params->PfcConfigured),
      CVN_CNA_SetPGSetting(name, &params->PgConfigured),
      CVN_CNA_SetTLV(name, &params->TlvConfigured),
  });
}

RM_STATUS CVN_CNA_GetQCNParams(HBA_NAME name, RM_CNA_QCN_PARAMS* params) {
  if (params == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (params->UseDefaults == 1) return GetQCNDefaultParams(name, params);
  params->Version = RM_CNA_QCN_PARAMS_VERSION;
  return lastFailureOf({
      CVN_CNA_GetQCNSetting(name, &params->QcnConfigured, RM_DCB_CONFIGURED),
      CVN_CNA_GetQCNSetting(name, &params->QcnOperational, RM_DCB_OPERATIONAL),
      CVN_CNA_GetQCNSetting(name, &params->QcnPeer, RM_DCB_PEER),
  });
}

RM_STATUS CVN_CNA_SetQCNParams(HBA_NAME name, const RM_CNA_QCN_PARAMS* params) {
  return params != nullptr ? CVN_CNA_SetQCNSetting(name, &params->QcnConfigured) : RM_STATUS_ERROR_ARG;
}

}  // namespace hbarm
