// Addressing a port, and the protocols by which it exchanges its settings with its peer: LLDP and DCBX.
#include <hbarm/converged.h>

#include "cna/dcb/steps.h"
#include "runtime/registry/board_map.h"
#include "runtime/registry/features.h"

RM_STATUS CVN_CNA_GetTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* functionTag, uint32_t* logicalTag,
                          uint32_t* index) {
  if (!hbarm::boardOf(name)) return RM_STATUS_ERROR_ILLEGAL_WWN;
  if (lacksFeature(name, hbarm::Feature::Dravon)) return RM_STATUS_ERROR_UNSUPPORTED_BY_ADAPTER;
  return CvnGetCNATags(name, adapterTag, functionTag, logicalTag, index);
}

namespace hbarm {

using namespace dcb;

namespace {

template <class To, class From>
To convertLldp(const From& from) {
  return {from.TxState,
          from.RxState,
          from.PortDescriptionTLV,
          from.SystemDescriptionTLV,
          from.SystemNameTLV,
          from.SystemCapabilitiesTLV};
}

}  // namespace

RM_STATUS CVN_CNA_GetPortDiscoConfigTags(HBA_NAME name, uint32_t* adapterTag, uint32_t* portTag) {
  return boardOf(name) ? CvnGetCNAPortDiscoConfigTags(name, adapterTag, portTag) : RM_STATUS_ERROR_ILLEGAL_WWN;
}

RM_STATUS CVN_CNA_GetLldp(HBA_NAME name, RM_CNA_LLDP* lldp) {
  return onPort(name, lldp, [&](MAL_TAG port) {
    MAL_LLDP_PROPERTIES read;
    const RM_STATUS status = tracedRead(port, MAL_GetLldpProperties, read, printMALLLDP, "Get MAL LLDP");
    if (status == RM_STATUS_OK) *lldp = convertLldp<RM_CNA_LLDP>(read);
    return status;
  });
}

RM_STATUS CVN_CNA_SetLldp(HBA_NAME name, const RM_CNA_LLDP* lldp) {
  return onPort(name, lldp, [&](MAL_TAG port) {
    return tracedWrite(port, MAL_SetLldpProperties, convertLldp<MAL_LLDP_PROPERTIES>(*lldp), printMALLLDP,
                       "Set MAL LLDP");
  });
}

RM_STATUS CVN_CNA_GetDcbxPortVars(HBA_NAME name, RM_CNA_DCBX_VARS* vars) {
  return onPort(name, vars, [&](MAL_TAG port) {
    MAL_DCBX_PORT_VARS read;
    if (const RM_STATUS status = tracedRead(port, MAL_GetDcbxPortVars, read, printMALDCBX, "Get MAL DCBX"))
      return status;
    const bool resolved = read.DCBXState != MAL_UNKNOWN;
    *vars = {.DCBXState = resolved ? read.DCBXState : RM_DCB_UNCHANGED,
             .OperatingVersion = read.OperatingVersion,
             .MaxVersion = read.MaxVersion,
             .DCBXMode = read.DCBXMode};
    return resolved ? RM_STATUS_OK : RM_STATUS_ERROR_DCB_NOT_AVAILABLE;
  });
}

RM_STATUS CVN_CNA_SetDcbxPortVars(HBA_NAME name, const RM_CNA_DCBX_VARS* vars) {
  return onPort(name, vars, [&](MAL_TAG port) {
    RM_STATUS prepared = RM_STATUS_OK;
    if (vars->DCBXState == MAL_ON) {
      const auto groups = takingPart<MAL_PG_PROPERTIES>();
      const auto tlvs = takingPart<MAL_APP_TLV_PROPERTIES>();
      MAL_SetPGProperties(port, &groups);
      prepared = MAL_SetAppTlvProperties(port, &tlvs);
    }
    const MAL_DCBX_PORT_VARS wanted{.OperatingVersion = vars->OperatingVersion,
                                    .MaxVersion = vars->MaxVersion,
                                    .DCBXMode = vars->DCBXMode,
                                    .DCBXState = vars->DCBXState};
    return tracedWrite(port, MAL_SetDcbxPortVars, wanted, printMALDCBX, "Set MAL DCBX", prepared);
  });
}

}  // namespace hbarm
