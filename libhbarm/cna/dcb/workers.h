// The DCB operations behind the LRM_CNA_ calls of the same names, without their DCBX gate. They take no lock.
#pragma once

#include <hbarm/dcb.h>

namespace hbarm {

RM_STATUS CVN_CNA_GetPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag);

RM_STATUS CVN_CNA_GetLldp(HBA_NAME name, RM_CNA_LLDP* lldp);
RM_STATUS CVN_CNA_SetLldp(HBA_NAME name, const RM_CNA_LLDP* lldp);
RM_STATUS CVN_CNA_GetDcbxPortVars(HBA_NAME name, RM_CNA_DCBX_VARS* vars);
RM_STATUS CVN_CNA_SetDcbxPortVars(HBA_NAME name, const RM_CNA_DCBX_VARS* vars);
RM_STATUS CVN_CNA_GetPFC(HBA_NAME name, RM_CNA_PFC* pfc, uint8_t which);
RM_STATUS CVN_CNA_SetPFC(HBA_NAME name, const RM_CNA_PFC* pfc);
RM_STATUS CVN_CNA_GetPGPriorityBitmaps(HBA_NAME name, uint32_t* bitmaps, uint8_t which);
RM_STATUS CVN_CNA_SetPGPriorityBitmaps(HBA_NAME name, const uint32_t* bitmaps);
RM_STATUS CVN_CNA_SetPGPriorityBitmapsExt(HBA_NAME name, const uint32_t* bitmaps);
RM_STATUS CVN_CNA_GetPGBandwidth(HBA_NAME name, uint32_t* bandwidths, uint8_t which);
RM_STATUS CVN_CNA_SetPGBandwidth(HBA_NAME name, const uint32_t* bandwidths);
RM_STATUS CVN_CNA_GetPGSetting(HBA_NAME name, RM_CNA_PG_SETTING* setting, uint8_t which);
RM_STATUS CVN_CNA_SetPGSetting(HBA_NAME name, const RM_CNA_PG_SETTING* setting);
RM_STATUS CVN_CNA_GetTLV(HBA_NAME name, RM_CNA_APP_TLV* table, uint8_t which);
RM_STATUS CVN_CNA_SetTLV(HBA_NAME name, RM_CNA_APP_TLV* table);
RM_STATUS CVN_CNA_GetCEEParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params);
RM_STATUS CVN_CNA_SetCEEParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params);
RM_STATUS CVN_CNA_GetQCNParams(HBA_NAME name, RM_CNA_QCN_PARAMS* params);
RM_STATUS CVN_CNA_SetQCNParams(HBA_NAME name, const RM_CNA_QCN_PARAMS* params);

/// One view, the peer's included.
RM_STATUS CVN_CNA_GetQCNSetting(HBA_NAME name, RM_CNA_QCN_SETTING* setting, uint8_t which);
RM_STATUS CVN_CNA_SetQCNSetting(HBA_NAME name, const RM_CNA_QCN_SETTING* setting);

// What suits the protocols in the port's table of application TLVs. A failure leaves the record cleared.
RM_STATUS GetCeeDefaultParams(HBA_NAME name, RM_CNA_CEE_PARAMS* params);
RM_STATUS GetQCNDefaultParams(HBA_NAME name, RM_CNA_QCN_PARAMS* params);

}  // namespace hbarm
