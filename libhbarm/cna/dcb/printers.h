// The trace of the records that the DCB operations exchange with the property tree, under LogBit::Errors.
#pragma once

#include <hbarm/mal/dcb.h>

namespace hbarm {

void printMALLLDP(const char* label, RM_STATUS status, const MAL_LLDP_PROPERTIES& lldp);
void printMALDCBX(const char* label, RM_STATUS status, const MAL_DCBX_PORT_VARS& vars);
void printMALPFC(const char* label, RM_STATUS status, const MAL_PFC_PROPERTIES& pfc);
void printMALQCN(const char* label, RM_STATUS status, const MAL_QCN_PROPERTIES& qcn);
void printMALGetProp(const char* label, RM_STATUS status, const MAL_PG_PROPERTIES& groups);
/// Only the administrator's half.
void printMALSetProp(const char* label, RM_STATUS status, const MAL_PG_PROPERTIES& groups);
/// Only the first entry of each table.
void printMALTLVProp(const char* label, RM_STATUS status, const MAL_APP_TLV_PROPERTIES& tlvs);

}  // namespace hbarm
